// The windowed setup: the dialogs in the order of an install, an uninstall
// request or an uninstall run.
#include "gui_main.h"

#include <QApplication>

#include "core/install.h"
#include "core/uninstall.h"
#include "dialogs.h"
#include "qt_catalogue.h"
#include "qt_ui.h"
#include "setup_msg.h"

namespace q9setup {

namespace {

int install(Session& s, QtUi& ui, const std::string& self)
{
    if (start_session(s, ui, self) != Start::ok) return 1;
    {
        DestinationDialog destination(s, ui);
        if (destination.exec() != QDialog::Accepted) return 0;
    }
    s.failed = false;  // a folder the user corrected in the dialog is no failure
    {
        CopyDialog copy(s, ui);
        copy.exec();
    }
    ui.set_dialog(nullptr);
    run_exec_entries(s, ui);
    show_install_done(s, ui);
    return s.failed ? 1 : 0;
}

int run(Session& s, QtUi& ui, const Options& o, const std::string& self)
{
    int status = 1;
    // A run path that names no installed setup is a damaged script, as in
    // the unattended run.
    const bool usable = !o.run_path.empty() && o.run_path[0] == '/';
    if (!usable) report_error(s, ui, q9msg::damaged, Owner::none);
    if (usable && start_session(s, ui, o.run_path) == Start::ok) {
        s.install_folder = s.setup_dir;
        UninstallDialog dialog(s, ui);
        dialog.exec();
        status = dialog.succeeded() ? 0 : 1;
    }
    delete_temporary_copy(self, s.places);
    return status;
}

}  // namespace

int gui_main(int argc, char** argv, const Options& options, const std::string& self)
{
    QApplication app(argc, argv);
    q9::install_qt_japanese(app);
    QtUi ui;
    Session s;
    s.places = detect_places();
    switch (options.command) {
    case Command::install: return install(s, ui, self);
    case Command::request:
        if (start_session(s, ui, self) != Start::ok) return 1;
        return request_uninstall(s, ui, false);
    case Command::run: return run(s, ui, options, self);
    }
    return 1;
}

}  // namespace q9setup
