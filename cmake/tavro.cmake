# Shared build settings of the suite's targets.

# The Qt, standard and GoogleTest headers that most files include, precompiled once for each kind
# of target (plain, widgets, tests) and shared by every target of that kind: three headers of
# 120-170 MB. With GCC 12, loading one costs 2-4 s, so they save 35-50 % in a library file and about
# 10 % in a test file, whose cost is its own code and QTest. Off until a whole build with them is
# checked warning-free with every test passing; a build without them also shows a file that leaves
# out an include it needs.
option(TAVRO_PRECOMPILED_HEADERS "Precompile the common Qt, standard and GoogleTest headers" OFF)

set(TAVRO_PCH_plain
    <QString>
    <QStringList>
    <QByteArray>
    <QList>
    <QHash>
    <QDate>
    <QDateTime>
    <QObject>
    <algorithm>
    <array>
    <functional>
    <memory>
    <optional>
    <vector>
)
set(TAVRO_PCH_widgets ${TAVRO_PCH_plain} <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit>)
# Not QTest: Qt gives each test target its own folders in macros that QTest reads, and a
# precompiled header serves only files whose macros it reads are the same.
set(TAVRO_PCH_tests ${TAVRO_PCH_widgets} <gtest/gtest.h>)

# The target whose precompiled header every target of a kind reuses, made at its first use: it
# has the same compile options and the macros the headers read as the targets it serves.
function(tavro_pch_target kind)
    if(TARGET tavro_pch_${kind})
        return()
    endif()
    set(stub "${PROJECT_BINARY_DIR}/tavro_pch_stub.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Only the precompiled headers of its target.\n")
    add_library(tavro_pch_${kind} OBJECT "${stub}")
    set_target_properties(tavro_pch_${kind} PROPERTIES AUTOMOC OFF)
    target_compile_options(tavro_pch_${kind} PRIVATE -Wall -Wextra)
    target_compile_definitions(tavro_pch_${kind} PRIVATE QT_NO_KEYWORDS)
    if(kind STREQUAL "plain")
        target_link_libraries(tavro_pch_${kind} PRIVATE Qt6::Core)
    elseif(kind STREQUAL "widgets")
        target_link_libraries(tavro_pch_${kind} PRIVATE Qt6::Widgets)
    else()
        target_link_libraries(tavro_pch_${kind} PRIVATE Qt6::Widgets GTest::gtest)
    endif()
    target_precompile_headers(tavro_pch_${kind} PRIVATE ${TAVRO_PCH_${kind}})
endfunction()

# tavro_target(<target> [WIDGETS | TESTS]): warnings, include root, precompiled headers.
function(tavro_target target)
    cmake_parse_arguments(ARG "WIDGETS;TESTS" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    # Record members and routines may be called "slots" or "signals": use Q_SLOTS, Q_SIGNALS, Q_EMIT.
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(NOT TAVRO_PRECOMPILED_HEADERS)
        return()
    endif()
    if(ARG_TESTS)
        set(kind tests)
    elseif(ARG_WIDGETS)
        set(kind widgets)
    else()
        set(kind plain)
    endif()
    tavro_pch_target(${kind})
    target_precompile_headers(${target} REUSE_FROM tavro_pch_${kind})
endfunction()
