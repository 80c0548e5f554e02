;;; check_mode.el --- Opens macro sources and plain C files and writes what q9-mode's detection, coding and font-lock made of them.  -*- lexical-binding: t -*-

;; $Q9_WORK holds the files run_filetype.sh wrote; $Q9_OUT gets one
;; "name: value" line per check.

(require 'q9-mode)

(defvar q9-check-out nil)

(defun q9-check-face (line word)
  (save-excursion
    (goto-char (point-min))
    (forward-line (1- line))
    (if (search-forward word (line-end-position) t)
        (format "%s" (get-text-property (match-beginning 0) 'face))
      (format "no %s on line %d" word line))))

(condition-case err
    (let ((default-directory (file-name-as-directory (getenv "Q9_WORK"))))
      (dolist (name '("macro.c" "utf8.c" "plain.c" "thumb.c" "named.q9.c" "new.q9.c" "new.c"))
        (with-current-buffer (find-file-noselect name)
          (push (format "%s: %s %s" name major-mode buffer-file-coding-system) q9-check-out)))
      (with-current-buffer (find-file-noselect "macro.c")
        (font-lock-ensure)
        (dolist (check '((1 "include") (5 "int") (7 "Q9POINT") (9 "while") (11 "printf")
                         (12 "q9GetMacroFileName") (13 "IDC_BUTTON256") (13 "mine")
                         (15 "comment") (16 "__eval__")))
          (push (format "%d %s: %s" (car check) (cadr check) (apply #'q9-check-face check))
                q9-check-out))
        (push (concat "line 14: " (save-excursion (goto-char (point-min)) (forward-line 13)
                                                (buffer-substring-no-properties (point) (line-end-position))))
              q9-check-out)
        (push (format "compile-command: %s" (and (string-match-p "q9cpp.*q9cc.*q9bind" compile-command) t))
              q9-check-out)
        (push (format "environment: %S" compilation-environment) q9-check-out))
      ;; Debian's elpa-eglot: its folders are in load-path only through
      ;; site-start, which --batch -Q skips.
      (dolist (dir (file-expand-wildcards "/usr/share/emacs/site-lisp/elpa/*"))
        (add-to-list 'load-path dir))
      (require 'eglot)
      (push (format "eglot: %S" (alist-get 'q9-mode eglot-server-programs)) q9-check-out))
  (error (push (format "error: %S" err) q9-check-out)))

(with-temp-file (getenv "Q9_OUT")
  (setq buffer-file-coding-system 'utf-8-unix)
  (insert (mapconcat #'identity (reverse q9-check-out) "\n") "\n"))

;;; check_mode.el ends here
