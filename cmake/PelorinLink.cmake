# Helpers shared by every area of the program.
#
#   plk_add_area(<Area> [QT <Qt components>] [LINKS <targets>] SOURCES ...)
#       One static library per folder under src/, named plk_<area> in lower case.
#   plk_add_qml_module(<Area> QML_FILES ... [SOURCES ...])
#       Turns the area's library into the QML module PelorinLink.<Area>; the
#       program and the view tests import every such module through plk_qml_imports. The
#       modules its views import, and QtQuick, are declared as its dependencies.
#   plk_add_test(<Area> SOURCES ... [LINKS ...] [OWN_PROCESS <patterns>] [ON_DISPLAY <patterns>])
#       One GoogleTest executable per area, run by ctest as a few shards labelled with the
#       area's name (cmake/PlkTestShards.cmake). Cases matching OWN_PROCESS (GoogleTest filter
#       patterns, "Suite.*") run in a process each; cases matching ON_DISPLAY run together on a
#       display (a virtual X server when there is none), where the map page draws with WebGL.
#   plk_tool_build(<target>)
#       Cheap build of a helper program or library that is not the product (tests' servers,
#       command-line tools): tool flags and a unity build.
#
# What keeps the build cheap (docs/ARCHITECTURE.md, "Keeping the build cheap"):
#   - every area and test target is a unity build: its .cpp files are compiled in batches of
#     PLK_UNITY_BATCH_SIZE, so helpers private to a file need names unique within the target;
#   - the program's libraries share one precompiled header (cmake/pch.h, built by plk_pch),
#     the tests share another (cmake/pch-test.h, built by plk_testsupport);
#   - tests and tools compile with PLK_TOOL_FLAGS; the program's libraries and the benchmarks
#     keep release optimisation, with line tables only; QML generated code has no debug info;
#   - links use mold or lld when installed.
set(PLK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wimplicit-fallthrough)

option(PLK_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(PLK_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")
# Tests, their servers and tools: fast to compile, still quick enough to run. Debug builds keep
# their own flags so a test can be stepped through.
set(PLK_TOOL_FLAGS -O1 -g0 CACHE STRING "Compile flags of tests and tools (not the program, not the benchmarks)")
set(PLK_CHECK_TEST_FLAGS -O0 -g0 CACHE STRING "Compile flags of the test programs in a Check build")

# The fastest linker at hand.
include(CheckLinkerFlag)
foreach(linker IN ITEMS mold lld)
    check_linker_flag(CXX "-fuse-ld=${linker}" PLK_HAS_LINKER_${linker})
    if(PLK_HAS_LINKER_${linker})
        add_link_options("-fuse-ld=${linker}")
        break()
    endif()
endforeach()

function(plk_target_defaults target)
    target_compile_options(${target} PRIVATE ${PLK_WARNINGS})
    # Line tables only: backtraces and profiles keep their files and lines, while full debug
    # information of optimised code cost a third of the program's compile time.
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
    # With little optimisation GCC 12 sees uninitialised members in moves of
    # std::optional<QString> that the optimised build proves initialised; the program's
    # libraries in RelWithDebInfo keep the warning (its tests, at the tool flags, do not:
    # plk_test_build).
    target_compile_options(${target} PRIVATE $<$<AND:$<CONFIG:Check>,$<CXX_COMPILER_ID:GNU>>:-Wno-maybe-uninitialized>)
    if(PLK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING
        QT_USE_QSTRINGBUILDER QT_STRICT_ITERATORS)
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
endfunction()

function(plk_unity target)
    if(PLK_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${PLK_UNITY_BATCH_SIZE})
        # GCC takes the .cpp files that a unity source includes for headers, and so warns on every
        # test fixture and coroutine frame that holds a type of the file's anonymous namespace.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
endfunction()

# QtTest defines each target's folders for QFINDTESTDATA, which no test uses; as they differ per
# folder they would make the tests' shared precompiled header unusable.
set(PLK_TEST_PCH_FLAGS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)

function(plk_tool_build target)
    # A Check build's own flags are cheaper still.
    target_compile_options(${target} PRIVATE
        "$<$<NOT:$<OR:$<CONFIG:Debug>,$<CONFIG:Check>>>:${PLK_TOOL_FLAGS}>")
    plk_unity(${target})
endfunction()

# The test programs and their support library (which builds the tests' precompiled header, so
# both must agree): the tool flags, or in a Check build no optimisation at all, since most of a
# test file's compile time goes to generating code for the templates it instantiates.
function(plk_test_build target)
    target_compile_options(${target} PRIVATE
        "$<$<CONFIG:Check>:${PLK_CHECK_TEST_FLAGS}>"
        "$<$<NOT:$<OR:$<CONFIG:Debug>,$<CONFIG:Check>>>:${PLK_TOOL_FLAGS}>")
    # Optimised, GCC 12 sees copies past the end of short strings built in the tests' tables
    # that never happen (its known std::string false positives); at the tool flags' -O1 it also
    # sees the uninitialised std::optional<QString> members of a Check build (a std::reverse
    # over zones in the offline tests).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE
            "$<$<NOT:$<OR:$<CONFIG:Debug>,$<CONFIG:Check>>>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-maybe-uninitialized>")
    endif()
    plk_unity(${target})
endfunction()

# The precompiled header of the program's libraries, built once by this small library with the
# areas' flags and definitions. A fuzz build instruments only some libraries, so there each
# target builds its own.
add_library(plk_pch OBJECT "${CMAKE_CURRENT_LIST_DIR}/pch.cpp")
plk_target_defaults(plk_pch)
target_link_libraries(plk_pch PRIVATE Qt6::Core)
# GCC's precompiled header is not a plain function of its inputs: one that ccache hands back, built
# in another checkout or another run, can pass GCC's validity check and still blow up every
# compile that loads it (cc1plus past 10 GB, killed for memory). It takes seconds to build, so it
# is always built afresh; the compiles that load it are cached as usual.
set_target_properties(plk_pch PROPERTIES AUTOMOC OFF CXX_COMPILER_LAUNCHER "")
target_precompile_headers(plk_pch PRIVATE "${CMAKE_CURRENT_LIST_DIR}/pch.h")

function(plk_use_pch target)
    if(PLK_BUILD_FUZZ)
        target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch.h")
    else()
        target_precompile_headers(${target} REUSE_FROM plk_pch)
    endif()
endfunction()

function(plk_area_target out area)
    string(REPLACE "/" "_" name "${area}")
    string(TOLOWER "plk_${name}" name)
    set(${out} ${name} PARENT_SCOPE)
endfunction()

function(plk_add_area area)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;QT" ${ARGN})
    plk_area_target(target "${area}")
    add_library(${target} STATIC ${ARG_SOURCES})
    plk_target_defaults(${target})
    set(qt_targets Qt6::Core)
    foreach(component IN LISTS ARG_QT)
        list(APPEND qt_targets Qt6::${component})
    endforeach()
    target_link_libraries(${target} PUBLIC ${qt_targets} ${ARG_LINKS})
    plk_use_pch(${target})
    plk_unity(${target})
endfunction()

# A source with nothing in it, for generated targets whose code another target already holds.
set(PLK_EMPTY_SOURCE "${CMAKE_BINARY_DIR}/generated/Empty.cpp")
file(CONFIGURE OUTPUT "${PLK_EMPTY_SOURCE}" CONTENT "// Generated by CMake: nothing to compile.\n")

function(plk_add_qml_module area)
    cmake_parse_arguments(ARG "" "URI" "QML_FILES;SOURCES;RESOURCES" ${ARGN})
    plk_area_target(target "${area}")
    # URI names a module whose views sit over a library of their own (Performance/UI serves
    # PelorinLink.Performance); by default the module is named after the area.
    string(REPLACE "/" "." uri "PelorinLink.${area}")
    if(ARG_URI)
        set(uri "${ARG_URI}")
    endif()
    # The fuzz targets load no QML: a fuzz build leaves the views uncompiled (the tests' build
    # still compiles every one).
    set(cachegen "")
    if(PLK_BUILD_FUZZ)
        set(cachegen NO_CACHEGEN)
    endif()
    # The modules the views import, and QtQuick, whose types the module's C++ types build on,
    # are written in its qmldir as dependencies: qmllint and the QML compiler then resolve the
    # base types and the imported modules' types rather than warning about them.
    # Each import of one of the program's modules is kept, with its file, for plk_check_order.
    set(dependencies QtQuick)
    set(program_imports "")
    foreach(file IN LISTS ARG_QML_FILES)
        file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/${file}" imports REGEX "^import[ \t]+[A-Za-z]")
        foreach(line IN LISTS imports)
            string(REGEX REPLACE "^import[ \t]+([A-Za-z0-9_.]+).*$" "\\1" imported "${line}")
            if(NOT imported STREQUAL uri)
                list(APPEND dependencies "${imported}")
                if(imported MATCHES "^PelorinLink\\.")
                    list(APPEND program_imports "${imported}|${CMAKE_CURRENT_SOURCE_DIR}/${file}")
                endif()
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES dependencies)
    set_property(GLOBAL PROPERTY PLK_QML_MODULE_${uri} ${target})
    set_property(TARGET ${target} PROPERTY PLK_QML_IMPORTS ${program_imports})
    qt_add_qml_module(${target}
        URI ${uri}
        VERSION 1.0
        DEPENDENCIES ${dependencies}
        ${cachegen}
        QML_FILES ${ARG_QML_FILES}
        SOURCES ${ARG_SOURCES}
        RESOURCES ${ARG_RESOURCES}
        RESOURCE_PREFIX /)
    # The QML compiler's generated C++ is not ours to keep warning-clean, and its debug
    # information serves no one. Each file repeats the same heavy Qt headers around its own
    # namespace, so they are compiled in batches too, apart from the area's own sources.
    set(generated_options -w $<$<NOT:$<CONFIG:Debug>>:-g0>)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/")
    if(sources AND PLK_UNITY_BUILD)
        set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY TRUE)
        set(batch "")
        set(index 0)
        list(LENGTH sources count)
        set(size ${PLK_UNITY_BATCH_SIZE})
        if(size EQUAL 0)
            set(size ${count})
        endif()
        foreach(source IN LISTS sources)
            string(APPEND batch "#include \"${source}\"\n")
            math(EXPR index "${index} + 1")
            math(EXPR rest "${index} % ${size}")
            if(rest EQUAL 0 OR index EQUAL count)
                math(EXPR number "(${index} - 1) / ${size}")
                set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_qmlcache_${number}.cpp")
                file(CONFIGURE OUTPUT "${file}" CONTENT "${batch}")
                target_sources(${target} PRIVATE "${file}")
                set_source_files_properties("${file}" PROPERTIES
                    COMPILE_OPTIONS "${generated_options}" SKIP_UNITY_BUILD_INCLUSION ON)
                set(batch "")
            endif()
        endforeach()
    elseif(sources)
        set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${generated_options}")
    endif()
    # Qt gives each static plugin an object that imports it into whatever links the plugin: a
    # second import of what plk_qml_imports imports for every module, which cost a parse of
    # QtCore's plugin headers per module. It is left empty.
    if(TARGET ${target}plugin_init)
        set_property(TARGET ${target}plugin_init PROPERTY SOURCES "${PLK_EMPTY_SOURCE}")
        set_property(TARGET ${target}plugin_init PROPERTY AUTOMOC OFF)
    endif()
    # The targets that Qt adds for the module (plugin, loader, resources) are generated too.
    get_directory_property(targets BUILDSYSTEM_TARGETS)
    list(FILTER targets INCLUDE REGEX "^${target}(plugin|_)")
    foreach(generated IN LISTS targets)
        get_target_property(type ${generated} TYPE)
        if(type MATCHES "^(STATIC|OBJECT|SHARED|MODULE)_LIBRARY$")
            target_compile_options(${generated} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-g0>)
        endif()
    endforeach()
    string(REPLACE "." "_" plugin_class "${uri}Plugin")
    set_property(GLOBAL APPEND PROPERTY PLK_QML_PLUGINS "${plugin_class}")
    set_property(GLOBAL APPEND PROPERTY PLK_QML_PLUGIN_TARGETS "${target}plugin")
endfunction()

# Called once, after every area: one library that imports every QML module and selects the
# program's Qt Quick Controls style (STYLE_HEADER declares STYLE_INSTALL, a function run when
# the application object is created, before any QML loads), for the program and view tests alike.
function(plk_finish_qml_imports)
    cmake_parse_arguments(ARG "" "STYLE_HEADER;STYLE_INSTALL;STYLE_TARGET" "" ${ARGN})
    get_property(classes GLOBAL PROPERTY PLK_QML_PLUGINS)
    get_property(targets GLOBAL PROPERTY PLK_QML_PLUGIN_TARGETS)
    set(body "// Generated by CMake: imports every static QML module of the program.\n#include <QtQml/qqmlextensionplugin.h>\n")
    foreach(class IN LISTS classes)
        string(APPEND body "Q_IMPORT_QML_PLUGIN(${class})\n")
    endforeach()
    if(ARG_STYLE_INSTALL)
        string(APPEND body "\n#include <QtCore/QCoreApplication>\n#include \"${ARG_STYLE_HEADER}\"\n"
            "static void plkInstallStyle() { ${ARG_STYLE_INSTALL}(); }\nQ_COREAPP_STARTUP_FUNCTION(plkInstallStyle)\n")
    endif()
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/QmlImports.cpp" CONTENT "${body}")
    add_library(plk_qml_imports OBJECT "${CMAKE_BINARY_DIR}/generated/QmlImports.cpp")
    target_compile_options(plk_qml_imports PRIVATE $<$<NOT:$<CONFIG:Debug>>:-g0>)
    target_link_libraries(plk_qml_imports PUBLIC Qt6::Qml ${targets} ${ARG_STYLE_TARGET})
endfunction()

function(plk_add_test area)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;OWN_PROCESS;ON_DISPLAY" ${ARGN})
    string(REPLACE "/" "_" name "${area}")
    set(target "test_${name}")
    add_executable(${target} ${ARG_SOURCES})
    plk_target_defaults(${target})
    # GoogleTest's parameter-name lambdas shadow its own `info` parameter.
    target_compile_options(${target} PRIVATE -Wno-shadow)
    target_link_libraries(${target} PRIVATE plk_testsupport ${ARG_LINKS})
    plk_test_build(${target})
    # The tests' header (cmake/pch-test.h) is built once, by the test support library.
    target_precompile_headers(${target} REUSE_FROM plk_testsupport)
    target_compile_options(${target} PRIVATE ${PLK_TEST_PCH_FLAGS})
    # ctest registers the program as a few shards when it starts (cmake/PlkTestShards.cmake).
    list(JOIN ARG_OWN_PROCESS ":" own)
    list(JOIN ARG_ON_DISPLAY ":" display)
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_shards.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"include(\"${PROJECT_SOURCE_DIR}/cmake/PlkTestShards.cmake\")
plk_register_shards(TARGET ${target} EXE \"$<TARGET_FILE:${target}>\" LABELS \"${area}\"
    OWN \"${own}\" DISPLAY \"${display}\"
    RESULTS \"${CMAKE_BINARY_DIR}/test-results\" LIST_FILE \"${CMAKE_CURRENT_BINARY_DIR}/${target}_cases.txt\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# The targets a target links, directly or through its interface (an imported target's own
# links are not read). A link written as a generator expression counts for every target it names,
# whatever its condition: $<LINK_ONLY:x>, $<$<CONFIG:Debug>:x> and $<BUILD_INTERFACE:x> all may
# bring x in.
function(plk_links_of out target)
    get_target_property(imported ${target} IMPORTED)
    set(links "")
    if(NOT imported)
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND links ${direct})
        endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND links ${interface})
    endif()
    set(named "")
    foreach(link IN LISTS links)
        if(link MATCHES "\\$<")
            string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z0-9_]+)*" words "${link}")
            foreach(word IN LISTS words)
                if(TARGET ${word} OR word MATCHES "::")
                    list(APPEND named ${word})
                endif()
            endforeach()
        else()
            list(APPEND named ${link})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES named)
    set(${out} ${named} PARENT_SCOPE)
endfunction()

# Fails the configuration when one of the given libraries reaches a GUI module of Qt through
# what it links, directly or through other libraries: the logic libraries stay usable from the
# tools, the stand-in server's tests and any thread without a display.
function(plk_check_no_gui)
    set(gui Qt6::Gui Qt6::Widgets Qt6::Qml Qt6::Quick Qt6::QuickControls2 Qt6::Multimedia
            Qt6::WebEngineCore Qt6::WebEngineQuick Qt6::WebChannel Qt6::Pdf)
    foreach(library IN LISTS ARGN)
        set(pending ${library})
        set(seen "")
        while(pending)
            list(POP_FRONT pending target)
            if(target IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${target})
            if(target IN_LIST gui)
                message(FATAL_ERROR "${library} is a logic library but links ${target}")
            endif()
            if(NOT TARGET ${target})
                continue()
            endif()
            plk_links_of(links ${target})
            list(APPEND pending ${links})
        endwhile()
    endforeach()
endfunction()

# Fails the configuration when a library of the program links one that does not stand before it
# in the given order (the areas from the bottom up, src/CMakeLists.txt), or when its views import
# the QML module of one, naming every such link and import, or when a library made under src/ is
# missing from the order. Qt's generated targets for the QML
# modules (plugins, caches, resources) are not the areas' own and are left out.
function(plk_check_order)
    set(order ${ARGN})
    get_property(plugins GLOBAL PROPERTY PLK_QML_PLUGIN_TARGETS)
    set(libraries "")
    set(folders "${PROJECT_SOURCE_DIR}/src")
    while(folders)
        list(POP_FRONT folders folder)
        get_directory_property(targets DIRECTORY "${folder}" BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "STATIC_LIBRARY" AND NOT target IN_LIST plugins)
                list(APPEND libraries ${target})
            endif()
        endforeach()
        get_directory_property(subfolders DIRECTORY "${folder}" SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
    endwhile()
    set(faults "")
    foreach(library IN LISTS libraries)
        if(NOT library IN_LIST order)
            string(APPEND faults "\n  ${library} has no place in the areas' order")
        endif()
    endforeach()
    foreach(name IN LISTS order)
        if(NOT name IN_LIST libraries)
            string(APPEND faults "\n  ${name}, in the areas' order, is no library of src/")
        endif()
    endforeach()
    foreach(library IN LISTS libraries)
        list(FIND order ${library} position)
        if(position LESS 0)
            continue()
        endif()
        plk_links_of(links ${library})
        foreach(link IN LISTS links)
            list(FIND order "${link}" linked)
            if(linked GREATER_EQUAL position)
                string(APPEND faults "\n  ${library} links ${link}, which does not stand before it")
            endif()
        endforeach()
        # The views' imports of the program's modules follow the same order as the links.
        get_target_property(imports ${library} PLK_QML_IMPORTS)
        if(NOT imports)
            set(imports "")
        endif()
        foreach(entry IN LISTS imports)
            string(REPLACE "|" ";" entry "${entry}")
            list(GET entry 0 uri)
            list(GET entry 1 file)
            file(RELATIVE_PATH file "${PROJECT_SOURCE_DIR}" "${file}")
            get_property(module GLOBAL PROPERTY PLK_QML_MODULE_${uri})
            if(NOT module)
                string(APPEND faults "\n  ${file} imports ${uri}, which is no module of the program")
                continue()
            endif()
            list(FIND order "${module}" imported)
            if(imported GREATER_EQUAL position)
                string(APPEND faults "\n  ${file} imports ${uri} (${module}), which does not stand before ${library}")
            endif()
        endforeach()
    endforeach()
    if(faults)
        message(FATAL_ERROR "The areas link against their order (src/CMakeLists.txt):${faults}")
    endif()
endfunction()
