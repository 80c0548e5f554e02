// The setup's three dialogs: the destination (100), the copy progress (103)
// and the uninstall dialog (101). Each is a thin window over the logic in
// core/, which it calls with the session and the Ui that shows its boxes.
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "core/session.h"

namespace q9setup {

class QtUi;

// Dialog 100: where to install, and whether to make a desktop shortcut.
class DestinationDialog : public QDialog {
    Q_OBJECT
public:
    DestinationDialog(Session& s, Ui& ui, QWidget* parent = nullptr);
    // Chooses a folder for the browse button: given the current text
    // without a trailing '/', returns the chosen folder or an empty string.
    std::function<QString(QWidget*, const QString&)> pick_folder;

    QLineEdit* folder_edit() const { return edit_; }
    QCheckBox* desktop_box() const { return desktop_; }
    QPushButton* browse_button() const { return browse_; }
    QPushButton* ok_button() const { return ok_; }

private slots:
    void browse();
    void check_and_accept();

private:
    void showEvent(QShowEvent* e) override;
    Session& s_;
    Ui& ui_;
    QLineEdit* edit_;
    QCheckBox* desktop_;
    QPushButton* browse_;
    QPushButton* ok_;
};

// Dialog 103: runs the copy steps one per event-loop turn, so the window is
// redrawn between them, and closes itself after the last one.
class CopyDialog : public QDialog {
    Q_OBJECT
public:
    CopyDialog(Session& s, Ui& ui, QWidget* parent = nullptr);
    QProgressBar* progress() const { return bar_; }
    int steps_done() const { return next_; }

public slots:
    void reject() override {}  // no way out while copying

private slots:
    void run_next_step();

private:
    void showEvent(QShowEvent* e) override;
    Session& s_;
    Ui& ui_;
    QProgressBar* bar_;
    int next_ = 0;
    bool started_ = false;
};

// Dialog 101: removes the installation 300 ms after it opens and shows the
// outcome; only then can it be closed.
class UninstallDialog : public QDialog {
    Q_OBJECT
public:
    UninstallDialog(Session& s, Ui& ui, QWidget* parent = nullptr);
    QLabel* status() const { return status_; }
    QPushButton* close_button() const { return close_; }
    // What the removal gave; failed until it has run.
    const Result& removal() const { return removal_; }
    bool finished() const { return done_; }

public slots:
    void reject() override;

private slots:
    void remove_now();

private:
    void showEvent(QShowEvent* e) override;
    Session& s_;
    Ui& ui_;
    QLabel* status_;
    QPushButton* close_;
    Result removal_{Outcome::failed};
    bool done_ = false, started_ = false;
};

// The start delay of the copy steps and of the removal.
inline constexpr int kStartDelayMs = 300;

}  // namespace q9setup
