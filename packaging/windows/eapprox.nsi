; SPDX-License-Identifier: MIT
; The installer of the Windows build, made by scripts/windows/build.sh with Debian's makensis:
;   makensis -DVERSION=… -DOUTFILE=… -DFILES_NSH=… -DUNFILES_NSH=… -DINSTALLED_NSH=… -DSIZE_KB=…
;            -DICON=… eapprox.nsi
; FILES_NSH and UNFILES_NSH list the files and folders of the portable folder, so the
; uninstaller removes exactly what the installer wrote; INSTALLED_NSH names each of its files
; again, as INSTALLED_FILE "relative\path", for the checks before and after a change. The file is UTF-8 with a byte-order mark:
; makensis reads the Japanese names right only so.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "eapprox"
!define TITLE "自然対数の底ｅの近似"
!define PUBLISHER "The eapprox developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define LINK "$SMPROGRAMS\${TITLE}.lnk"

Name "${TITLE}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 ${PUBLISHER}, MIT License"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

LangString RUNNING ${LANG_JAPANESE} "${TITLE} が動いています。$\r$\n終了してから［再試行］を押してください。"
LangString RUNNING ${LANG_ENGLISH} "${TITLE} is running.$\r$\nClose it, then choose Retry."
LangString LEFT_BEHIND ${LANG_JAPANESE} "$INSTDIR のファイルの一部を削除できませんでした。アンインストールをもう一度行ってください。"
LangString LEFT_BEHIND ${LANG_ENGLISH} "Some files in $INSTDIR could not be removed. Run the uninstaller again."

; The status of a run that changed nothing because the program runs, and of a removal that left
; files behind.
!define STATUS_RUNNING 2
!define STATUS_LEFT_BEHIND 3

; Whether an installed file is open in another process ($R0 the file; $R1 = 1 if so). A running
; program holds its program file and DLLs open, and Windows then refuses to open them for
; writing with a sharing violation: so every running copy is found, whoever started it, in any
; session and under any name, and whatever else holds a file that the change would replace or
; remove. A file that is missing, or cannot be opened for another reason, is not in use.
!macro FILE_IN_USE_FUNCTION prefix
Function ${prefix}fileInUse
  StrCpy $R1 0
  System::Call 'kernel32::CreateFileW(w R0, i 0x40000000, i 0, p 0, i 3, i 0x80, p 0) p.R2 ?e'
  Pop $R3
  IntCmp $R2 -1 notOpened
  System::Call 'kernel32::CloseHandle(p R2)'
  Return
notOpened:
  IntCmp $R3 32 inUse ; ERROR_SHARING_VIOLATION
  IntCmp $R3 33 inUse ; ERROR_LOCK_VIOLATION
  Return
inUse:
  StrCpy $R1 1
FunctionEnd
!macroend

; Before anything is changed: while a file of the install is in use, the user is asked to close
; the program and try again; cancelled, or silent, the run ends with STATUS_RUNNING and has
; changed nothing.
!macro CLOSE_RUNNING_COPY_FUNCTION prefix
Function ${prefix}closeRunningCopy
retry:
  !define /redef INSTALLED_FILE_CHECK "${prefix}fileInUse"
  !include "${INSTALLED_NSH}"
  Return
busy:
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RUNNING)" /SD IDCANCEL IDRETRY retry
  SetErrorLevel ${STATUS_RUNNING}
  Quit
FunctionEnd
!macroend

!macro INSTALLED_FILE file
  !ifdef INSTALLED_FILE_CHECK
    StrCpy $R0 "$INSTDIR\${file}"
    Call ${INSTALLED_FILE_CHECK}
    StrCmp $R1 1 busy
  !else
    IfFileExists "$INSTDIR\${file}" leftBehind
  !endif
!macroend

!insertmacro FILE_IN_USE_FUNCTION ""
!insertmacro FILE_IN_USE_FUNCTION "un."
!insertmacro CLOSE_RUNNING_COPY_FUNCTION ""
!insertmacro CLOSE_RUNNING_COPY_FUNCTION "un."
!undef INSTALLED_FILE_CHECK

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  ${un.GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "/FINISH" $R1
  IfErrors +4
    Call un.finish
    Delete /REBOOTOK "$EXEPATH"
    Quit
FunctionEnd

Section "Install"
  Call closeRunningCopy
  !include "${FILES_NSH}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${LINK}" "$INSTDIR\eapprox.exe" "" "$INSTDIR\eapprox.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\eapprox.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; With _?= the uninstaller runs in place instead of handing over to a copy of itself and
  ; returning at once: whoever starts it gets its status.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; What only the uninstaller's own file keeps back: that file, the folder, and last the entry and
; the link, once every file is gone (an entry left in place still leads to the uninstaller, which
; can be run again). Its file may be held a moment by the starter of this copy, still ending.
Function un.finish
  StrCpy $R9 0
retry:
  ClearErrors
  Delete "$INSTDIR\uninstall.exe"
  IfErrors 0 deleted
  IntOp $R9 $R9 + 1
  IntCmp $R9 300 deleted
  Sleep 100
  Goto retry
deleted:
  RMDir "$INSTDIR"
  IfFileExists "$INSTDIR\uninstall.exe" leftBehind
  !include "${INSTALLED_NSH}"
  Delete "${LINK}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Return
leftBehind:
  MessageBox MB_OK|MB_ICONEXCLAMATION "$(LEFT_BEHIND)" /SD IDOK
  SetErrorLevel ${STATUS_LEFT_BEHIND}
FunctionEnd

Section "Uninstall"
  Call un.closeRunningCopy
  !include "${UNFILES_NSH}"
  ; Run in place (the entry's commands, with _?=) this file is open until the run ends, and
  ; Windows neither deletes nor moves it: a copy from the temporary folder finishes the removal
  ; once it can, and this run's status tells the rest.
  StrCmp $EXEDIR $INSTDIR 0 notInPlace
  GetTempFileName $0
  CopyFiles /SILENT "$EXEPATH" $0
  Exec '"$0" /S /FINISH _?=$INSTDIR'
  Return
notInPlace:
  Call un.finish
SectionEnd
