// The three dialogs of the setup.
#include "dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/install.h"
#include "core/text.h"
#include "core/uninstall.h"
#include "qt_ui.h"
#include "setup_msg.h"

// The icons live in a static library, whose resources must be registered
// by hand (outside any namespace).
static void init_setup_resources() { Q_INIT_RESOURCE(setup); }

namespace q9setup {

namespace {

QLabel* icon_label(const char* resource, QWidget* parent)
{
    // The static runs the registration once, on the first call, and before the QPixmap below looks
    // up its resource path.
    static const bool registered = (init_setup_resources(), true);
    (void)registered;
    auto* l = new QLabel(parent);
    l->setPixmap(QPixmap(resource));
    l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    l->setFixedWidth(48);
    return l;
}

// Moves the window so that its middle meets the middle of the area that panels leave free. In a
// 1920 by 1040 area at 0,0 the centre is 959,519; a 400 by 200 window has 199,99, so it moves to
// 760,420.
void centre_on_screen(QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    w->move(area.center() - w->rect().center());
}

// The dialogs' font: a proportional Gothic face, as the kit's dialogs use.
void use_dialog_font(QWidget* w)
{
    QFont f = w->font();
    // Qt tries the families in order, so the widget's own font serves where neither of the first
    // two is installed.
    f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), f.family()});
    w->setFont(f);
}

// The title goes into the format while both are CP932; only the finished text is converted for Qt.
QString caption_of(const char* fmt, const Session& s) { return qtext(format1(fmt, s.script.title)); }

// A shown dialog owns the message boxes and sits in the middle of the screen.
void attach_and_centre(QDialog* d, Ui& ui)
{
    if (auto* qt = dynamic_cast<QtUi*>(&ui)) qt->set_dialog(d);
    centre_on_screen(d);
}

// Runs `work` once, kStartDelayMs after the dialog is first shown.
template <class Dialog>
void start_once(Dialog* d, bool& started, void (Dialog::*work)())
{
    // A dialog can get more than one show event, and the copy or removal must not start a second
    // time.
    if (started) return;
    started = true;
    // With d as the timer's context, work is not called once the dialog has been destroyed.
    QTimer::singleShot(kStartDelayMs, d, work);
}

}  // namespace

// The dialog keeps references to the session and the Ui, so both must outlive it.
DestinationDialog::DestinationDialog(Session& s, Ui& ui, QWidget* parent) : QDialog(parent), s_(s), ui_(ui)
{
    use_dialog_font(this);
    setWindowTitle(caption_of(q9msg::install_caption, s));
    auto* prompt = new QLabel(caption_of(q9msg::dest_prompt, s), this);
    prompt->setObjectName("static1000");
    edit_ = new QLineEdit(QString::fromStdString(s.install_folder), this);
    edit_->setObjectName("edit1001");
    edit_->setMaxLength(259);
    edit_->setMinimumWidth(320);
    browse_ = new QPushButton(qtext(q9msg::browse), this);
    browse_->setObjectName("button1002");
    desktop_ = new QCheckBox(qtext(q9msg::desktop_check), this);
    desktop_->setObjectName("check1005");
    // With tsr set, make_shortcuts makes only the startup shortcut, so a desktop choice would have
    // no effect.
    desktop_->setVisible(!s.script.tsr && !s.script.no_desktop);
    ok_ = new QPushButton(qtext(q9msg::ok), this);
    ok_->setObjectName("ok");
    ok_->setDefault(true);
    auto* cancel = new QPushButton(qtext(q9msg::cancel), this);
    cancel->setObjectName("cancel");

    auto* folder_row = new QHBoxLayout;
    folder_row->addWidget(edit_, 1);
    folder_row->addWidget(browse_);
    auto* right = new QVBoxLayout;
    right->addWidget(prompt);
    right->addLayout(folder_row);
    right->addWidget(desktop_);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon_label(":/setup/icon102.png", this));
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    // Set here as the default and called only on a click, so a caller can put another chooser in
    // its place after construction.
    pick_folder = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, qtext(q9msg::browse_title), start,
                                                 QFileDialog::ShowDirsOnly);
    };
    connect(browse_, &QPushButton::clicked, this, &DestinationDialog::browse);
    // OK does not go straight to accept: the destination must be taken first.
    connect(ok_, &QPushButton::clicked, this, &DestinationDialog::check_and_accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DestinationDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    attach_and_centre(this, ui_);
}

void DestinationDialog::browse()
{
    QString start = edit_->text();
    // "/opt/app/" becomes "/opt/app", while a lone "/" is kept, as chopping it would leave no
    // path.
    if (start.size() > 1 && start.endsWith('/')) start.chop(1);
    QString chosen = pick_folder(this, start);
    // An empty answer means nothing was chosen, and the typed text stays.
    if (!chosen.isEmpty()) edit_->setText(chosen);
}

void DestinationDialog::check_and_accept()
{
    // isVisibleTo asks whether the box would show within this dialog, so a box hidden by the
    // constructor gives false whatever its check state.
    s_.desktop = desktop_->isVisibleTo(this) && desktop_->isChecked();
    // On any outcome but ok the dialog stays open with the text as typed, so the user can correct
    // it.
    if (accept_destination(s_, ui_, edit_->text().toStdString()).ok()) accept();
}

CopyDialog::CopyDialog(Session& s, Ui& ui, QWidget* parent) : QDialog(parent), s_(s), ui_(ui)
{
    use_dialog_font(this);
    setWindowTitle(caption_of(q9msg::install_caption, s));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* text = new QLabel(qtext(q9msg::copying), this);
    text->setObjectName("static1008");
    bar_ = new QProgressBar(this);
    bar_->setObjectName("progress1003");
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(320);
    // The maximum is one below the number of steps: with 5 steps the range is 0 to 4, and the bar
    // is full after the fourth.
    bar_->setRange(0, copy_step_count(s) - 1);
    bar_->setValue(0);
    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addWidget(bar_);
    auto* all = new QHBoxLayout(this);
    all->addWidget(icon_label(":/setup/icon102.png", this));
    all->addLayout(right, 1);
}

void CopyDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    attach_and_centre(this, ui_);
    // The delayed start lets the window appear before the first step occupies the event loop.
    start_once(this, started_, &CopyDialog::run_next_step);
}

void CopyDialog::run_next_step()
{
    // next_ moves on before the step runs, so steps_done() already counts a step that is still
    // running.
    const int step = next_++;
    run_copy_step(s_, ui_, step);
    // The limit holds the bar at its maximum on the last step: 5 steps give 1, 2, 3, 4, 4.
    bar_->setValue(std::min(bar_->value() + 1, bar_->maximum()));
    if (next_ < copy_step_count(s_)) {
        // The next step runs on a later turn of the event loop, after a repaint.
        QTimer::singleShot(0, this, &CopyDialog::run_next_step);
        return;
    }
    hide();
    // Accepting tells only that the last step has returned, not that the steps succeeded.
    accept();
}

UninstallDialog::UninstallDialog(Session& s, Ui& ui, QWidget* parent) : QDialog(parent), s_(s), ui_(ui)
{
    use_dialog_font(this);
    setWindowTitle(caption_of(q9msg::removal_caption, s));
    status_ = new QLabel(qtext(q9msg::deleting), this);
    status_->setObjectName("static1010");
    status_->setWordWrap(true);
    status_->setMinimumWidth(360);
    close_ = new QPushButton(qtext(q9msg::close), this);
    close_->setObjectName("button2");
    // Enabled by remove_now once the outcome is on show.
    close_->setEnabled(false);
    auto* top = new QHBoxLayout;
    top->addWidget(icon_label(":/setup/icon111.png", this));
    top->addWidget(status_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void UninstallDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    attach_and_centre(this, ui_);
    start_once(this, started_, &UninstallDialog::remove_now);
}

void UninstallDialog::remove_now()
{
    raise();
    activateWindow();
    // Runs to its end before returning, and its error boxes appear meanwhile. done_ is still false
    // then, so reject cannot close the dialog under it.
    removal_ = remove_installation(s_, ui_);
    status_->setText(qtext(removal_outcome(s_, removal_)));
    done_ = true;
    close_->setEnabled(true);
    close_->setFocus();
    raise();
    activateWindow();
}

// Escape and the window's own close button both arrive here, so they are ignored until the removal
// has finished.
void UninstallDialog::reject()
{
    if (done_) QDialog::reject();
}

}  // namespace q9setup
