/*
 * Builds the shell's open dialog over COM: it enters an apartment, creates and sets up the dialog,
 * turns Qt's filters into name and pattern pairs, sets the starting folder, shows the dialog and
 * reads back the path. Any failing step gives nullopt; a cancel gives an empty text.
 */
#include "ui/platform/SystemFileDialog.h"

#include "ui/platform/windows/NativeWindow.h"

#include <QDir>

#include <shobjidl.h>
#include <vector>
#include <windows.h>

namespace {

// A COM interface, released when it goes.
template <class Interface> struct Held {
    Interface *p = nullptr;
    Held() = default;
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held()
    {
        if (p)
            p->Release();
    }
    Interface *operator->() const { return p; }
};

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

} // namespace

std::optional<QString> ChooseWithSystemDialog(QWidget *owner, const QString &title,
                                              const QStringList &nameFilters, const QString &folder)
{
    // The dialog needs a single-threaded apartment; Qt's Windows platform
    // has made one already, others (the headless tests') have not.
    const HRESULT apartment =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Undoes the apartment only when this call's CoInitializeEx succeeded, S_FALSE included, so
    // each success gets one CoUninitialize. It is declared before the dialog, so it runs after the
    // dialog is released.
    struct Leave {
        bool entered;
        ~Leave()
        {
            if (entered)
                ::CoUninitialize();
        }
    } leave{SUCCEEDED(apartment)};

    Held<IFileOpenDialog> dialog;
    FILEOPENDIALOGOPTIONS options = 0;
    // FOS_FORCEFILESYSTEM keeps the choice to items with a file system path, which
    // GetDisplayName(SIGDN_FILESYSPATH) below needs.
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&dialog.p))) ||
        FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST |
                                  FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR)) ||
        FAILED(dialog->SetTitle(wide(title))))
        return std::nullopt;
    // "Text files (*.txt *.text)": its name, and its patterns as Windows
    // spells them, "*.txt;*.text".
    QStringList texts;
    for (const QString &filter : nameFilters) {
        // A filter with no parenthesis, or one at its very start, is used whole as both name and
        // pattern: a bare "*.txt" gives "*.txt" twice.
        const qsizetype open = filter.lastIndexOf(u'(');
        const bool patterned = open > 0 && filter.endsWith(u')');
        texts << (patterned ? filter.left(open).trimmed() : filter)
              << (patterned ? filter.mid(open + 1).chopped(1) : filter)
                     .simplified()
                     .replace(u' ', u';');
    }
    // texts holds a name then a pattern for each filter, so pairs are read two at a time. The wide
    // pointers point into texts, which outlives SetFileTypes.
    std::vector<COMDLG_FILTERSPEC> types;
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        types.push_back({wide(texts[i]), wide(texts[i + 1])});
    if (!types.empty() && FAILED(dialog->SetFileTypes(UINT(types.size()), types.data())))
        return std::nullopt;
    Held<IShellItem> start;
    if (!folder.isEmpty() &&
        SUCCEEDED(::SHCreateItemFromParsingName(wide(QDir::toNativeSeparators(folder)), nullptr,
                                                IID_PPV_ARGS(&start.p))))
        dialog->SetFolder(start.p); // else where Windows chooses

    const HRESULT shown = dialog->Show(NativeWindowOf(owner));
    // A cancel is told apart before the FAILED test, since it is itself a failing HRESULT.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return QString();
    Held<IShellItem> result;
    PWSTR path = nullptr;
    if (FAILED(shown) || FAILED(dialog->GetResult(&result.p)) ||
        FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return std::nullopt;
    // The path is copied before its COM memory is freed.
    const QString chosen = QString::fromWCharArray(path);
    ::CoTaskMemFree(path);
    return chosen;
}
