#include "ui/platform/SystemTaskbarProgress.h"

#include "ui/platform/windows/NativeWindow.h"

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

struct SystemTaskbarProgress::Entry {
    bool tried = false;
    bool uninitialize = false; // COM was set up here, so it is taken down here
    ITaskbarList3 *list = nullptr;

    ~Entry()
    {
        release();
        if (uninitialize)
            ::CoUninitialize();
    }

    // The shell's task bar list, made on first use; none where the shell has
    // no task bar (or refuses), and then nothing is shown.
    ITaskbarList3 *taskbar()
    {
        if (tried)
            return list;
        tried = true;
        // Qt has usually set the thread up for COM already; S_FALSE says so.
        const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        uninitialize = SUCCEEDED(init);
        if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ITaskbarList3, reinterpret_cast<void **>(&list))))
            list = nullptr;
        else if (FAILED(list->HrInit()))
            release();
        return list;
    }

    void release()
    {
        if (list)
            list->Release();
        list = nullptr;
    }

    // A task bar that refuses a call is left alone for the rest of the run.
    void check(HRESULT result)
    {
        if (FAILED(result))
            release();
    }
};

SystemTaskbarProgress::SystemTaskbarProgress() : m_entry(std::make_unique<Entry>()) {}

SystemTaskbarProgress::~SystemTaskbarProgress() = default;

void SystemTaskbarProgress::setProgress(qsizetype done, qsizetype total)
{
    const HWND window = NativeWindowOf(m_owner);
    ITaskbarList3 *list = window && total > 0 ? m_entry->taskbar() : nullptr;
    if (!list)
        return;
    m_entry->check(list->SetProgressState(window, TBPF_NORMAL));
    if ((list = m_entry->list))
        m_entry->check(list->SetProgressValue(window, ULONGLONG(done), ULONGLONG(total)));
}

void SystemTaskbarProgress::setPaused()
{
    const HWND window = NativeWindowOf(m_owner);
    if (window && m_entry->list)
        m_entry->check(m_entry->list->SetProgressState(window, TBPF_PAUSED));
}

void SystemTaskbarProgress::clear()
{
    const HWND window = NativeWindowOf(m_owner);
    if (window && m_entry->list)
        m_entry->check(m_entry->list->SetProgressState(window, TBPF_NOPROGRESS));
}
