;;; check_eglot.el --- Emacs with eglot on q9ls: the published diagnostics of a CP932 macro source.
;; $Q9_FIXTURE is the source, $Q9LS the server; one line per check into $Q9_OUT.
(require 'eglot)
(require 'project)
(require 'flymake)

(defvar q9-lines nil)
(defun q9-add (fmt &rest args) (push (apply #'format fmt args) q9-lines))

(condition-case err
    (let* ((fixture (getenv "Q9_FIXTURE"))
           (dir (file-name-directory fixture))
           (project-find-functions (list (lambda (_dir) (cons 'transient dir)))))
      (let ((coding-system-for-read 'cp932)) (find-file fixture))
      (c-mode)
      (q9-add "file encoding: %s" (coding-system-base buffer-file-coding-system))
      (eglot '(c-mode) (project-current) 'eglot-lsp-server (list (getenv "Q9LS")) "c")
      (let ((deadline (+ (float-time) 20)))
        (while (and (< (float-time) deadline) (null (flymake-diagnostics)))
          (accept-process-output nil 0.05)))
      (dolist (d (flymake-diagnostics))
        (let ((beg (flymake-diagnostic-beg d)) (end (flymake-diagnostic-end d)))
          ;; Characters from the line's start: the server's UTF-16 columns
          ;; put the name after the two kanji where Emacs has it.
          (q9-add "diagnostic %d:%d-%d %s %s"
                  (1- (line-number-at-pos beg))
                  (save-excursion (goto-char beg) (- beg (line-beginning-position)))
                  (save-excursion (goto-char end) (- end (line-beginning-position)))
                  (flymake-diagnostic-type d)
                  (flymake-diagnostic-text d))))
      (let ((server (eglot-current-server)))
        (q9-add "server: %s" (plist-get (eglot--server-info server) :name))
        (eglot-shutdown server)))
  (error (q9-add "error: %S" err)))

(with-temp-file (getenv "Q9_OUT")
  (set-buffer-file-coding-system 'utf-8-unix)
  (dolist (l (reverse q9-lines)) (insert l "\n")))
(kill-emacs 0)
