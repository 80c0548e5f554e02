// Qt's own texts in q9dev, headless: after the translations are installed a
// message box's standard buttons and the file dialog read Japanese.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "headless_test_main.h"
#include "qt_catalogue.h"

class QtTranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardTextsReadJapanese()
    {
        QMessageBox before;
        before.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(before.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));

        QVERIFY(q9::install_qt_japanese(*qApp));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));

        // Qt's own file dialog, as q9dev shows it where no desktop dialog is.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* name = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("ファイル名(&N):"));
    }
};

int main(int argc, char** argv)
{
    return q9dev_test::run_headless_tests(argc, argv, Q9_TEST_HOME,
                                          {[]() -> QObject* { return new QtTranslationsTest; }});
}

#include "qt_translations_test.moc"
