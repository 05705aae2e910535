# Precompiled headers: the heavy headers every source of a target parses (the standard library,
# GoogleTest, Qt) are compiled once per target, or once for a whole family of small targets
# (REUSE_FROM). Most of a clean build's time went into parsing them again in every source.
# The fuzz build (clang) builds without them, so a source that forgets an include still fails
# somewhere. ccache needs "sloppiness = pch_defines,time_macros" to cache such builds.
#   quillmox_precompile(TARGET HEADER...)      TARGET gets a precompiled header of its own
#   quillmox_precompile_like(TARGET FROM)      TARGET reuses FROM's (same compile options)
option(QUILLMOX_PCH "Precompile the heavy library headers" ON)
if(QUILLMOX_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QUILLMOX_PCH OFF)
endif()
if(QUILLMOX_PCH)
  # GCC 12 forgets that a precompiled standard header is a system header when it checks the
  # string copies inlined from it: -Wstringop-overflow, -Wstringop-overread and -Warray-bounds
  # then report the known false positives inside std::string (GCC bug 105329 and its kin) at our
  # call sites.
  add_compile_options(-Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
endif()

# What the core's sources and its tests include most.
set(QUILLMOX_PCH_STANDARD
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory>
  <optional> <string> <string_view> <unordered_map> <utility> <vector>)
set(QUILLMOX_PCH_GTEST ${QUILLMOX_PCH_STANDARD} <gtest/gtest.h>)
set(QUILLMOX_PCH_QT
  <QAction> <QApplication> <QDir> <QFile> <QFileInfo> <QHBoxLayout> <QKeyEvent> <QLabel>
  <QLineEdit> <QMenu> <QMessageBox> <QObject> <QPainter> <QPlainTextEdit> <QPushButton>
  <QScreen> <QScrollBar> <QString> <QStringList> <QTextBlock> <QTextCursor> <QTimer>
  <QToolButton> <QVBoxLayout> <QWidget>)
set(QUILLMOX_PCH_QTEST ${QUILLMOX_PCH_QT} <QTest> <QSignalSpy> <QTemporaryDir>)

function(quillmox_precompile target)
  if(QUILLMOX_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(quillmox_precompile_like target from)
  if(QUILLMOX_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# A family of small targets (the window tests, say): the first one precompiles HEADER...,
# the others reuse it.
function(quillmox_precompile_in_family target family)
  get_property(first GLOBAL PROPERTY QUILLMOX_PCH_FAMILY_${family})
  if(first)
    quillmox_precompile_like(${target} ${first})
  else()
    set_property(GLOBAL PROPERTY QUILLMOX_PCH_FAMILY_${family} ${target})
    quillmox_precompile(${target} ${ARGN})
  endif()
endfunction()
