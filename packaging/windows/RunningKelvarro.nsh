; Stops the installer or the uninstaller before it touches a folder from
; which a Kelvarro program runs: replaced or removed under a running
; program, an install would be left half old and half new, or half gone.
; A program file that runs cannot be opened for writing (Windows maps it
; as an image; Wine does the same), which is the test. The user is asked to
; close it and retry; in silent mode, or when the user cancels, it ends with
; status 2 and says why on the standard error it was given, or else on the
; console it was started from.
;
; Usage: Push FOLDER
;        Call KelvarroStopIfRunning (un.KelvarroStopIfRunning in an uninstaller)

; Sets $R2 to FOLDER\FILE when that file is there and runs ($R0 = FOLDER),
; unless $R2 names one already.
!macro _KELVARRO_RUNNING FILE
  StrCmp $R2 "" 0 +8
  IfFileExists "$R0\${FILE}" 0 +7
  ClearErrors
  FileOpen $R1 "$R0\${FILE}" a
  IfErrors 0 +3
    StrCpy $R2 "$R0\${FILE}"
    Goto +2
  FileClose $R1
!macroend

!macro KELVARRO_STOP_IF_RUNNING UN
Function ${UN}KelvarroStopIfRunning
  Exch $R0
  Push $R1
  Push $R2
  check:
    StrCpy $R2 ""
    !insertmacro _KELVARRO_RUNNING kelvarro.exe
    !insertmacro _KELVARRO_RUNNING kelvarro-batch.exe
    StrCmp $R2 "" free
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Kelvarro is running ($R2).$\n$\nClose it, then choose Retry." /SD IDCANCEL IDRETRY check
    System::Call 'kernel32::GetStdHandle(i -12) p .R1'
    StrCmp $R1 0 0 +3
      System::Call 'kernel32::AttachConsole(i -1)'
      System::Call 'kernel32::GetStdHandle(i -12) p .R1'
    StrCmp $R1 0 stop
    StrCmp $R1 -1 stop
      FileWrite $R1 "Kelvarro is running ($R2): close it, then try again. Nothing was changed.$\r$\n"
  stop:
    SetErrorLevel 2
    Quit
  free:
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
