;;; check_compilation.el --- Reads each build log in compilation-mode with q9-mode loaded and writes where every message points.  -*- lexical-binding: t -*-

;; $Q9_LOGS is the folder of make_logs.sh, $Q9_OUT the result file: per log
;; a "== name" line, then "file line kind" for each message (kind E, W or I;
;; line 0 for a message without one).  Last, a real M-x compile of q9run
;; adds "== compile" and its message, and M-x compile of the proposed
;; command in cc_errors.c "== make" and its messages.

(require 'q9-mode)
(setq q9-kit-directory (getenv "Q9_KIT"))

(defvar q9-check-out nil)

(defun q9-check-kind (type)
  (pcase type (2 "E") (1 "W") (0 "I") (_ (format "?%s" type))))

(defun q9-check-messages ()
  "Append a line for each message of the current compilation buffer."
  (compilation--ensure-parse (point-max))
  (goto-char (point-min))
  (while (not (eobp))
    (let ((msg (get-text-property (line-beginning-position) 'compilation-message)))
      (when msg
        (let* ((loc (compilation--message->loc msg))
               (file (caar (compilation--loc->file-struct loc)))
               (name (if (bufferp file) (buffer-file-name file) file))
               (line (compilation--loc->line loc)))
          (push (format "%s %s %s" (file-name-nondirectory name) (or line 0)
                        (q9-check-kind (compilation--message->type msg)))
                q9-check-out))))
    (forward-line 1)))

(condition-case err
    (let ((default-directory (file-name-as-directory (getenv "Q9_LOGS"))))
      ;; q9run's own line names no file: it belongs to the macro visited last.
      (find-file "run_error.c")
      (unless (eq major-mode 'q9-mode)
        (push (format "run_error.c is in %s, not q9-mode" major-mode) q9-check-out))
      (dolist (log '("cpp" "cpp_ja" "cc" "bind" "run" "run_ja" "gnu"))
        (push (concat "== " log) q9-check-out)
        (with-current-buffer (get-buffer-create (concat "*" log "*"))
          ;; Decoded as the compilation buffer decodes the tools' output.
          (let ((coding-system-for-read (car default-process-coding-system)))
            (insert-file-contents (concat log ".log")))
          (compilation-mode)
          (q9-check-messages)))
      ;; M-x compile from the macro's buffer: the command line above names the package.
      (with-current-buffer (find-buffer-visiting (expand-file-name "run_error.c"))
        (let* ((q9run (expand-file-name "q9run" (getenv "Q9_KIT")))
               (buf (compile (format "%s -q run_error.q9p" (shell-quote-argument q9run))))
               (proc (get-buffer-process buf)))
          (while (process-live-p proc) (accept-process-output proc 0.1))
          (with-current-buffer buf
            (push "== compile" q9-check-out)
            (q9-check-messages))))
      ;; M-x compile with the command q9-mode proposes: the kit's build.
      (with-current-buffer (find-file-noselect "cc_errors.c")
        (let* ((buf (compile compile-command))
               (proc (get-buffer-process buf)))
          (while (process-live-p proc) (accept-process-output proc 0.1))
          (with-current-buffer buf
            (push "== make" q9-check-out)
            (q9-check-messages)))))
  (error (push (format "error: %S" err) q9-check-out)))

(with-temp-file (getenv "Q9_OUT")
  (setq buffer-file-coding-system 'utf-8-unix)
  (insert (mapconcat #'identity (reverse q9-check-out) "\n") "\n"))

;;; check_compilation.el ends here
