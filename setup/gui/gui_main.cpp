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

Result install(Session& s, QtUi& ui, const std::string& self)
{
    if (Result r = start_session(s, ui, self); !r.ok()) return r;
    {
        DestinationDialog destination(s, ui);
        if (destination.exec() != QDialog::Accepted) return {Outcome::cancelled};
    }
    s.result = {};  // a folder the user corrected in the dialog is no failure
    {
        CopyDialog copy(s, ui);
        copy.exec();
    }
    ui.set_dialog(nullptr);
    run_exec_entries(s, ui);
    show_install_done(s, ui);
    return s.result;
}

Result run(Session& s, QtUi& ui, const Options& o, const std::string& self)
{
    Result result{Outcome::damaged};
    // A run path that names no installed setup is a damaged script, as in
    // the unattended run.
    const bool usable = !o.run_path.empty() && o.run_path[0] == '/';
    if (!usable) {
        mark_failed(s, Outcome::damaged);
        report_error(s, ui, q9msg::damaged, Owner::none);
    }
    if (usable) result = start_session(s, ui, o.run_path);
    if (result.ok()) {
        s.install_folder = s.setup_dir;
        UninstallDialog dialog(s, ui);
        dialog.exec();
        result = dialog.removal();
    }
    delete_temporary_copy(self, s.places);
    return result;
}

}  // namespace

Result gui_main(int argc, char** argv, const Options& options, const std::string& self)
{
    QApplication app(argc, argv);
    q9::install_qt_japanese(app);
    QtUi ui;
    Session s;
    s.places = detect_places();
    switch (options.command) {
    case Command::install: return install(s, ui, self);
    case Command::request:
        if (Result r = start_session(s, ui, self); !r.ok()) return r;
        return request_uninstall(s, ui, false);
    case Command::run: return run(s, ui, options, self);
    }
    return {Outcome::failed};
}

}  // namespace q9setup
