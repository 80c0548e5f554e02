// The debugger's Call stack pane: the stopped run's frames, the top first,
// each with its function and line; choosing one shows its line and variables.
#pragma once
#include <QListWidget>
#include <vector>

namespace q9dev {

struct DebugFrame;

class CallStackPane : public QListWidget {
    Q_OBJECT
public:
    explicit CallStackPane(QWidget* parent = nullptr);
    void showFrames(const std::vector<DebugFrame>& frames, std::size_t selected);

Q_SIGNALS:
    void frameChosen(std::size_t index);

private:
    bool filling_ = false;
};

}  // namespace q9dev
