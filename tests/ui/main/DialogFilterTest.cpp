// The "description|pattern" filter as Qt name filters, and the dialog
// component that uses them.
#include "ui/main/DialogFilter.h"
#include "support/ScriptedServices.h"
#include "ui/main/CommonDialog.h"
#include "ui/system/FileDialogChooser.h"

#include <QFileDialog>
#include <QtTest>

namespace {

// Whether Qt's dialog would list `name` under the converted filter: Qt
// matches each pattern of a name filter as a wildcard, case-sensitively
// where the platform does.
bool isListed(const QString &nameFilter, const QString &name)
{
    // Takes the text after the last "(" and drops the closing ")", so "Text Files (*.txt)
    // (*.[tT][xX][tT])" yields "*.[tT][xX][tT]" even though the description holds parentheses of
    // its own.
    const QString patterns = nameFilter.section(QLatin1Char('('), -1).chopped(1);
    // Patterns inside the parentheses are separated by spaces; SkipEmptyParts ignores doubled
    // spaces.
    for (const QString &pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(name).hasMatch())
            return true;
    return false;
}

} // namespace

class DialogFilterTest : public QObject {
    Q_OBJECT

private slots:
    // Each converted filter and whether Qt's dialog would list names under
    // the first one, with the patterns' Windows meaning.
    void filterTextBecomesNameFilters_data()
    {
        // The filter text given to DialogNameFilters, the name filters expected back, and names
        // the first filter must list or must not list.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("unlisted");
        using L = QStringList;
        // "*.*" becomes "*", so a name without a dot such as "README" is listed, as it would be
        // under Windows.
        dataRow("all files", "All Files (*.*)|*.*", L{"All Files (*.*) (*)"},
                L{"report.doc", "README"}, L{});
        // Each letter becomes a bracket pair, so matching ignores case even though the wildcard is
        // case-sensitive; "list.txt.bak" shows the whole name must match.
        dataRow("text files", "Text Files (*.txt)|*.txt", L{"Text Files (*.txt) (*.[tT][xX][tT])"},
                L{"list.txt", "LIST.TXT", "List.Txt"}, L{"list.txt.bak", "txt"});
        // Each description|pattern pair becomes one name filter, in the same order.
        dataRow("two pairs", "Text|*.txt|All|*.*", L{"Text (*.[tT][xX][tT])", "All (*)"}, L{}, L{});
        // Patterns separated by ";" become space-separated patterns in one filter.
        dataRow("several patterns", "Documents|*.doc;*.TXT",
                L{"Documents (*.[dD][oO][cC] *.[tT][xX][tT])"}, L{"a.DOC", "b.txt"}, L{"c.docx"});
        dataRow("no filter", "", L{}, L{}, L{});
        // A trailing description with no pattern after it is dropped.
        dataRow("description without pattern", "Text|*.txt|Lonely", L{"Text (*.[tT][xX][tT])"}, L{},
                L{});
        // "[" is written as "[[]" so that it matches itself rather than opening a set.
        dataRow("bracket is a plain character", "Backups|[1]*", L{"Backups ([[]1]*)"},
                L{"[1] old.txt"}, L{"1 old.txt"});
    }
    void filterTextBecomesNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, unlisted);
        // For rows without filters, value(0) is an empty string; those rows list no names.
        QCOMPARE(DialogNameFilters(filter), nameFilters);
        for (const QString &name : listed)
            QVERIFY2(isListed(nameFilters.value(0), name), qPrintable(name));
        for (const QString &name : unlisted)
            QVERIFY2(!isListed(nameFilters.value(0), name), qPrintable(name));
    }

    void showOpenKeepsFileNameAfterCancel()
    {
        // With no choices queued, the scripted chooser answers ShowOpen as a cancel.
        ScriptedServices chooser;
        CommonDialog dialog(chooser);
        dialog.setDialogTitle(QStringLiteral("Pick"));
        dialog.setFilter(QStringLiteral("Text Files (*.txt)|*.txt"));
        dialog.setFileName(QStringLiteral("before"));
        dialog.ShowOpen(); // cancelled
        QCOMPARE(dialog.FileName(), QStringLiteral("before"));
        chooser.choices = {QStringLiteral("/x/LIST.TXT")};
        dialog.ShowOpen();
        QCOMPARE(dialog.FileName(), QStringLiteral("/x/LIST.TXT"));
        // Both calls recorded the same title and converted filter, so a cancel does not change how
        // the next dialog is set up.
        QCOMPARE(chooser.dialogs,
                 QList<QStringList>(2, {"Pick", "Text Files (*.txt) (*.[tT][xX][tT])"}));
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
        // The converted filters reach the dialog unchanged.
        QCOMPARE(dialog.nameFilters(), filters);
        // HideNameFilterDetails makes the dialog show each description without its pattern
        // appended.
        QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
    }
};

QTEST_MAIN(DialogFilterTest)
#include "DialogFilterTest.moc"
