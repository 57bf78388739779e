// The "description|pattern" filter as Qt name filters, and the dialog
// component that uses them.
#include "ui/main/DialogFilter.h"
#include "ScriptedSeams.h"
#include "ui/main/CommonDialog.h"
#include "ui/shell/FileDialogChooser.h"

#include <QFileDialog>
#include <QtTest>

namespace {

// Whether Qt's dialog would list `name` under the converted filter: Qt
// matches each pattern of a name filter as a wildcard, case-sensitively
// where the platform does.
bool listed(const QString &nameFilter, const QString &name)
{
    const QString patterns = nameFilter.section(QLatin1Char('('), -1).chopped(1);
    for (const QString &pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(
            pattern, QRegularExpression::UnanchoredWildcardConversion));
        if (QRegularExpression(QRegularExpression::anchoredPattern(wildcard.pattern()))
                .match(name)
                .hasMatch())
            return true;
    }
    return false;
}

} // namespace

class DialogFilterTest : public QObject {
    Q_OBJECT

private slots:
    void filterTextBecomesNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("all files") << "All Files (*.*)|*.*" << QStringList{"All Files (*.*) (*)"};
        QTest::newRow("text files")
            << "Text Files (*.txt)|*.txt" << QStringList{"Text Files (*.txt) (*.[tT][xX][tT])"};
        QTest::newRow("two pairs")
            << "Text|*.txt|All|*.*" << QStringList{"Text (*.[tT][xX][tT])", "All (*)"};
        QTest::newRow("several patterns")
            << "Documents|*.doc;*.TXT" << QStringList{"Documents (*.[dD][oO][cC] *.[tT][xX][tT])"};
        QTest::newRow("no filter") << "" << QStringList{};
        QTest::newRow("description without pattern")
            << "Text|*.txt|Lonely" << QStringList{"Text (*.[tT][xX][tT])"};
        QTest::newRow("bracket is a plain character")
            << "Backups|[1]*" << QStringList{"Backups ([[]1]*)"};
    }
    void filterTextBecomesNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        QCOMPARE(DialogNameFilters(filter), nameFilters);
    }

    void patternsKeepTheirWindowsMeaning_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("every file, dotted") << "All|*.*"
                                            << "report.doc" << true;
        QTest::newRow("every file, no dot") << "All|*.*"
                                            << "README" << true;
        QTest::newRow("lower case") << "Text|*.txt"
                                    << "list.txt" << true;
        QTest::newRow("upper case") << "Text|*.txt"
                                    << "LIST.TXT" << true;
        QTest::newRow("mixed case") << "Text|*.txt"
                                    << "List.Txt" << true;
        QTest::newRow("other extension") << "Text|*.txt"
                                         << "list.txt.bak" << false;
        QTest::newRow("no extension") << "Text|*.txt"
                                      << "txt" << false;
        QTest::newRow("bracket literally") << "Backups|[1]*"
                                           << "[1] old.txt" << true;
        QTest::newRow("bracket is no set") << "Backups|[1]*"
                                           << "1 old.txt" << false;
    }
    void patternsKeepTheirWindowsMeaning()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(listed(DialogNameFilters(filter).value(0), name), matches);
    }

    void showOpenKeepsFileNameAfterCancel()
    {
        ScriptedFileDialog chooser;
        CommonDialog dialog(chooser);
        dialog.setDialogTitle(QStringLiteral("Pick"));
        dialog.setFilter(QStringLiteral("Text Files (*.txt)|*.txt"));
        dialog.setFileName(QStringLiteral("before"));
        dialog.ShowOpen(); // cancelled
        QCOMPARE(dialog.FileName(), QStringLiteral("before"));
        chooser.choices = {QStringLiteral("/x/LIST.TXT")};
        dialog.ShowOpen();
        QCOMPARE(dialog.FileName(), QStringLiteral("/x/LIST.TXT"));
        QCOMPARE(chooser.calls.size(), 2);
        QCOMPARE(chooser.calls[1].title, QStringLiteral("Pick"));
        QCOMPARE(chooser.calls[1].nameFilters,
                 QStringList({QStringLiteral("Text Files (*.txt) (*.[tT][xX][tT])")}));
    }

    // The real dialog is prepared, never shown.
    void realDialogShowsTheDescriptionsOnly()
    {
        QFileDialog dialog;
        const QStringList filters = DialogNameFilters(QStringLiteral("Text Files (*.txt)|*.txt"));
        PrepareOpenFileDialog(dialog, QStringLiteral("Select Text File To Use"), filters);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Text File To Use"));
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog.nameFilters(), filters);
        QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
    }
};

QTEST_MAIN(DialogFilterTest)
#include "DialogFilterTest.moc"
