# Shared build settings of the suite's targets.

# Each target's precompiled header takes about 130 MB, several GB for the whole tree, which a
# clean build machine may not have; they are built only when asked for.
option(TAVRO_PRECOMPILED_HEADERS "Precompile the Qt headers of each target" OFF)

set(TAVRO_QT_PCH
    <QString>
    <QStringList>
    <QByteArray>
    <QList>
    <QHash>
    <QDate>
    <QDateTime>
    <QObject>
)
set(TAVRO_QT_WIDGETS_PCH ${TAVRO_QT_PCH} <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit>)

# tavro_target(<target> [WIDGETS]): warnings, include root, precompiled Qt headers.
function(tavro_target target)
    cmake_parse_arguments(ARG "WIDGETS" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    # Record members and routines may be called "slots" or "signals": use Q_SLOTS, Q_SIGNALS, Q_EMIT.
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(NOT TAVRO_PRECOMPILED_HEADERS)
        return()
    endif()
    if(ARG_WIDGETS)
        target_precompile_headers(${target} PRIVATE ${TAVRO_QT_WIDGETS_PCH})
    else()
        target_precompile_headers(${target} PRIVATE ${TAVRO_QT_PCH})
    endif()
endfunction()
