; The Windows installer: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\ORVELA Timer with a Start menu shortcut, an entry in Apps & features and,
; when chosen, a start at sign-in. The uninstaller removes all of that and leaves the user's
; settings and places in %APPDATA%\ORVELA.
;
; The build runs makensis with these defined (see cmake/WindowsPackaging.cmake):
;   VERSION (1.0.0), PROGRAM (the stripped orvela-timer.exe), ICON (orvela-timer.ico),
;   LICENSE_FILE (LICENSE), OUTFILE (the setup program to write).
;
; Silent use: setup.exe /S [/StartAtSignIn] [/D=folder] and uninstall.exe /S.

; A 64-bit installer for the 64-bit program (and for Wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "ORVELA Timer"
!define PUBLISHER "ORVELA"
!define EXE "orvela-timer.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "AGPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A copy of the program that runs from the folder being replaced keeps its file locked. Each copy
; holds two named objects whose names end in its own file's path (see
; app/native/UpdateCloseRequest.h): a mutex while it runs, and an event that asks it to save and
; quit without the question a running countdown asks. Only copies from $INSTDIR are asked; copies
; started from other folders (the portable zip) go on running.
!define RUNNING_MARK "Local\orvela-timer-running:"
!define CLOSE_REQUEST "Local\orvela-timer-close:"
!define SYNCHRONIZE 0x00100000
!define EVENT_MODIFY_STATE 0x0002
; How long the copies get to save and quit: 100 looks, 100 ms apart.
!define CLOSE_WAIT_STEPS 100

Var ClosedRunningTimer ; 1 once a running copy was asked to close

!macro DefineRunningTimerFunctions un
    ; $R0 := the program's path as the running copies name it: full, long form, lower case, '/' for '\'.
    Function ${un}ProgramObjectPath
        Push $0
        Push $1
        Push $2
        StrCpy $R0 "$INSTDIR\${EXE}"
        GetFullPathName $0 $R0
        ${If} $0 != ""
            StrCpy $R0 $0
        ${EndIf}
        System::Call 'kernel32::GetLongPathNameW(w R0, w .r0, i ${NSIS_MAX_STRLEN}) i .r1'
        ${If} $1 > 0
        ${AndIf} $1 < ${NSIS_MAX_STRLEN}
            StrCpy $R0 $0
        ${EndIf}
        System::Call 'user32::CharLowerW(w R0R0)'
        StrCpy $0 ""
        StrCpy $1 0
        ${Do}
            StrCpy $2 $R0 1 $1
            ${If} $2 == ""
                ${Break}
            ${ElseIf} $2 == "\"
                StrCpy $2 "/"
            ${EndIf}
            StrCpy $0 "$0$2"
            IntOp $1 $1 + 1
        ${Loop}
        StrCpy $R0 $0
        Pop $2
        Pop $1
        Pop $0
    FunctionEnd

    ; $R1 := 1 while a copy from $INSTDIR still runs or Windows still holds the program's file, else 0.
    Function ${un}ProgramStillInUse
        Push $0
        StrCpy $R1 0
        System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MARK}$R0") p .r0'
        ${If} $0 P<> 0
            System::Call 'kernel32::CloseHandle(p r0)'
            StrCpy $R1 1
        ${ElseIf} ${FileExists} "$INSTDIR\${EXE}"
            ClearErrors
            FileOpen $0 "$INSTDIR\${EXE}" a
            ${If} ${Errors}
                StrCpy $R1 1
            ${Else}
                FileClose $0
            ${EndIf}
        ${EndIf}
        Pop $0
    FunctionEnd

    ; Asks the copies from $INSTDIR to save and quit and waits for them to end; $R1 := 1 when one
    ; still runs (or the file stays locked: an older version that cannot hear the request).
    Function ${un}CloseRunningTimers
        Push $0
        Push $2
        Call ${un}ProgramObjectPath
        StrCpy $2 0
        System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MARK}$R0") p .r0'
        ${If} $0 P<> 0
            System::Call 'kernel32::CloseHandle(p r0)'
            System::Call 'kernel32::OpenEventW(i ${EVENT_MODIFY_STATE}, i 0, w "${CLOSE_REQUEST}$R0") p .r2'
            ${If} $2 P<> 0
                System::Call 'kernel32::SetEvent(p r2)'
                StrCpy $ClosedRunningTimer 1
            ${EndIf}
        ${EndIf}
        StrCpy $0 0
        ${Do}
            Call ${un}ProgramStillInUse
            ${If} $R1 = 0
            ${OrIf} $0 >= ${CLOSE_WAIT_STEPS}
                ${Break}
            ${EndIf}
            Sleep 100
            IntOp $0 $0 + 1
        ${Loop}
        ; The request is taken back, so that a copy started later does not quit at once.
        ${If} $2 P<> 0
            System::Call 'kernel32::ResetEvent(p r2)'
            System::Call 'kernel32::CloseHandle(p r2)'
        ${EndIf}
        Pop $2
        Pop $0
    FunctionEnd
!macroend
!insertmacro DefineRunningTimerFunctions ""
!insertmacro DefineRunningTimerFunctions "un."

; Closes the copies running from $INSTDIR before anything is changed. One that cannot be closed
; stops the install or uninstall with nothing changed: interactive, after a Retry/Cancel box;
; silent, with a non-zero exit code (2, as for any aborted install).
!macro CloseRunningTimers un
    ${Do}
        Call ${un}CloseRunningTimers
        ${If} $R1 = 0
            ${Break}
        ${EndIf}
        ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is still running from $INSTDIR and could not be closed.$\r$\n$\r$\nClose it and choose Retry, or Cancel to leave everything as it is." /SD IDCANCEL IDRETRY`
            SetErrorLevel 2
            Abort "${PRODUCT} is still running; nothing was changed."
        ${EndIf}
    ${Loop}
!macroend

Section "${PRODUCT}" SectionProgram
    SectionIn RO
    !insertmacro CloseRunningTimers ""
    SetOutPath "$INSTDIR"
    File "/oname=${EXE}" "${PROGRAM}"
    File "/oname=LICENSE.txt" "${LICENSE_FILE}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

    ; An install without the sign-in start takes back one an earlier install set.
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
SectionEnd

Section /o "Start at sign-in" SectionStartAtSignIn
    WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\${EXE}"'
SectionEnd

; The sign-in start stays chosen when an earlier install set it; /StartAtSignIn chooses it for a
; silent install.
Function .onInit
    ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/StartAtSignIn" $2
    ${If} $0 != ""
    ${OrIfNot} ${Errors}
        !insertmacro SelectSection ${SectionStartAtSignIn}
    ${EndIf}
FunctionEnd

; A silent install (an update) that closed a running copy starts the new version in its place; an
; interactive one offers that on its last page.
Function .onInstSuccess
    ${If} ${Silent}
    ${AndIf} $ClosedRunningTimer == 1
        Exec '"$INSTDIR\${EXE}"'
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !insertmacro CloseRunningTimers "un."
    Delete "${SHORTCUT}"
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\${EXE}"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when empty: files the user put there stay.
    RMDir "$INSTDIR"
SectionEnd
