// The configuration files of real DOS installs, as their installers write them, for the tests of the boot
// file lookup, of the merge and of loading a prompt back (and for make dos-check).
#pragma once

#include <string>

namespace dos_configs {

// FreeDOS 1.3's FDCONFIG.SYS as its installer writes it: the "!" lines asked nothing of in single-step
// mode, the boot menu, the lines of each menu choice, and the shell loaded high with /P=C:\FDAUTO.BAT.
inline const std::string kFreeDos13Config =
    "!COUNTRY=001,858,C:\\FDOS\\BIN\\COUNTRY.SYS\r\n"
    "!LASTDRIVE=Z\r\n"
    "!BUFFERS=20\r\n"
    "!FILES=40\r\n"
    "!MENUCOLOR=7,0\r\n"
    "\r\n"
    "MENUDEFAULT=1,5\r\n"
    "MENU 1 - Load FreeDOS with JemmEx, no EMS (most UMBs), max RAM free\r\n"
    "MENU 2 - Load FreeDOS with EMM386 (Expanded Memory)\r\n"
    "MENU 3 - Load FreeDOS low with some drivers (Safe Mode)\r\n"
    "MENU 4 - Load FreeDOS without drivers (Emergency Mode)\r\n"
    "\r\n"
    "12?DOS=HIGH\r\n"
    "12?DOS=UMB\r\n"
    "12?DOSDATA=UMB\r\n"
    "12?DEVICE=C:\\FDOS\\BIN\\HIMEMX.EXE\r\n"
    "1?DEVICE=C:\\FDOS\\BIN\\JEMMEX.EXE NOEMS X=TEST I=TEST NOVME NOINVLPG\r\n"
    "2?DEVICE=C:\\FDOS\\BIN\\JEMM386.EXE X=TEST I=TEST I=B000-B7FF NOVME NOINVLPG\r\n"
    "34?DOS=LOW\r\n"
    "3?DEVICE=C:\\FDOS\\BIN\\HIMEMX.EXE\r\n"
    "\r\n"
    "12?SHELLHIGH=C:\\FDOS\\BIN\\COMMAND.COM C:\\FDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n"
    "34?SHELL=C:\\FDOS\\BIN\\COMMAND.COM C:\\FDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n";

// FreeDOS 1.2's: the same kind of menu, the shell on one line for every choice.
inline const std::string kFreeDos12Config =
    "!COUNTRY=001,858,C:\\FDOS\\BIN\\COUNTRY.SYS\r\n"
    "!LASTDRIVE=Z\r\n"
    "!BUFFERS=20\r\n"
    "!FILES=40\r\n"
    "!MENUCOLOR=7,0\r\n"
    "\r\n"
    "MENUDEFAULT=1,5\r\n"
    "MENU 1 - Load FreeDOS with JemmEx, no EMS (most UMBs), max RAM free\r\n"
    "MENU 2 - Load FreeDOS with EMM386 (Expanded Memory)\r\n"
    "MENU 3 - Load FreeDOS low with some drivers (Safe Mode)\r\n"
    "MENU 4 - Load FreeDOS without drivers (Emergency Mode)\r\n"
    "\r\n"
    "12?DOS=HIGH\r\n"
    "12?DOS=UMB\r\n"
    "12?DOSDATA=UMB\r\n"
    "1?DEVICE=C:\\FDOS\\BIN\\JEMMEX.EXE NOEMS X=TEST I=TEST NOVME NOINVLPG\r\n"
    "234?DEVICE=C:\\FDOS\\BIN\\HIMEMX.EXE\r\n"
    "2?DEVICE=C:\\FDOS\\BIN\\JEMM386.EXE X=TEST I=TEST I=B000-B7FF NOVME NOINVLPG\r\n"
    "34?DOS=LOW,NOUMB\r\n"
    "\r\n"
    "SHELL=C:\\FDOS\\BIN\\COMMAND.COM C:\\FDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n";

// MS-DOS 6.22's CONFIG.SYS as its setup writes it: /p alone, so AUTOEXEC.BAT.
inline const std::string kMsDos622Config =
    "DEVICE=C:\\DOS\\SETVER.EXE\r\n"
    "DEVICE=C:\\DOS\\HIMEM.SYS\r\n"
    "DOS=HIGH\r\n"
    "FILES=30\r\n"
    "SHELL=C:\\DOS\\COMMAND.COM C:\\DOS\\  /p\r\n";

// An FDAUTO.BAT in the manner of FreeDOS 1.3's, without the drivers and programs a bare drive lacks, with
// its own PROMPT line.
inline const std::string kFdAuto =
    "@ECHO OFF\r\n"
    "SET DOSDIR=C:\\FDOS\r\n"
    "SET LANG=EN\r\n"
    "SET TZ=UTC\r\n"
    "SET PATH=%dosdir%\\BIN\r\n"
    "if exist %dosdir%\\LINKS\\NUL SET PATH=%path%;%dosdir%\\LINKS\r\n"
    "SET NLSPATH=%dosdir%\\NLS\r\n"
    "SET HELPPATH=%dosdir%\\HELP\r\n"
    "SET TEMP=%dosdir%\\TEMP\r\n"
    "SET TMP=%TEMP%\r\n"
    "SET DIRCMD=/P /OGN /Y\r\n"
    "SET COPYCMD=/-Y\r\n"
    "SET AUTOFILE=%0\r\n"
    "SET CFGFILE=C:\\FDCONFIG.SYS\r\n"
    "alias reboot=fdapm warmboot\r\n"
    "alias halt=fdapm poweroff\r\n"
    "PROMPT $P$G\r\n"
    "echo Done processing startup files %cfgfile% and %autofile%\r\n";

// An AUTOEXEC.BAT in the manner of MS-DOS 6.22's setup.
inline const std::string kMsDos622Autoexec =
    "C:\\DOS\\SMARTDRV.EXE /X\r\n"
    "@ECHO OFF\r\n"
    "PROMPT $p$g\r\n"
    "PATH C:\\DOS\r\n"
    "SET TEMP=C:\\DOS\r\n";

}  // namespace dos_configs
