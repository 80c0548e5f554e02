// The Call stack pane.
#include "call_stack_pane.h"

#include "debug_session.h"
#include "devenv_text_msg.h"
#include "text_codec.h"

namespace q9dev {

// Lists the frames of a stop and reports the row the user picks as a frame index; filling_ keeps
// the pane's own refills from being reported as picks.
CallStackPane::CallStackPane(QWidget* parent) : QListWidget(parent)
{
    setObjectName(u"callStackPane"_qs);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0) Q_EMIT frameChosen(std::size_t(row));
    });
}

void CallStackPane::showFrames(const std::vector<DebugFrame>& frames, std::size_t selected)
{
    filling_ = true;
    clear();
    for (const DebugFrame& f : frames)
        addItem(message_text(q9msg::debug_frame_line, {QString::fromStdString(f.name), QString::number(f.line)}));
    // With no frames, or an index past the end, no row is chosen here.
    if (selected < frames.size()) setCurrentRow(int(selected));
    filling_ = false;
}

}  // namespace q9dev
