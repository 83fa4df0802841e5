# Read by ctest (not by the configure step): registers one test program's cases as a few
# ctest entries, each a GoogleTest shard (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) running its
# cases in one process. plk_add_test writes, for each program, a file that includes this one
# and calls plk_register_shards; ctest reads it each time it starts.
#
# The program's case list is read with --gtest_list_tests once per build of the program and
# kept beside it. The number of shards grows with the number of cases
# (PLK_TEST_CASES_PER_SHARD each) up to the machine's cores. Cases matching OWN patterns
# (GoogleTest filter patterns) run in a process each; cases matching DISPLAY run in one
# process of their own on a display: the session's, or a virtual X server with software GL
# when there is none, where the map page must draw.
#
# Each entry writes GoogleTest's XML report into RESULTS, named after the entry with "-" for
# each "/" (test_Kpis/3: test_Kpis-3.xml).
set(PLK_TEST_CASES_PER_SHARD 40)

# A GoogleTest filter pattern list ("A.*:B.c") as one regular expression on "Suite.Case".
function(plk_shard_filter_regex out patterns)
    set(alternatives "")
    string(REPLACE ":" ";" patterns "${patterns}")
    foreach(pattern IN LISTS patterns)
        string(REGEX REPLACE "([][.+^$()|\\\\{}])" "\\\\\\1" pattern "${pattern}")
        string(REPLACE "*" ".*" pattern "${pattern}")
        string(REPLACE "?" "." pattern "${pattern}")
        list(APPEND alternatives "${pattern}")
    endforeach()
    list(JOIN alternatives "|" regex)
    set(${out} "^(${regex})$" PARENT_SCOPE)
endfunction()

# The program's cases ("Suite.Case", in the program's order), read again only when the program
# is newer than the kept list.
function(plk_shard_cases out exe list_file)
    if(EXISTS "${list_file}" AND NOT "${exe}" IS_NEWER_THAN "${list_file}")
        file(STRINGS "${list_file}" cases)
        set(${out} "${cases}" PARENT_SCOPE)
        return()
    endif()
    execute_process(
        COMMAND "${exe}" --gtest_list_tests
        TIMEOUT 120
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(WARNING "${exe} --gtest_list_tests failed (${result}):\n${output}${errors}")
        set(${out} "" PARENT_SCOPE)
        return()
    endif()
    # Case names hold no ";" (GoogleTest allows letters, digits and "_" in names); brackets
    # would upset CMake lists, so lines are matched one by one.
    string(REPLACE ";" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(cases "")
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
            set(suite "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  ([^ ]+)" AND suite)
            list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(JOIN cases "\n" text)
    file(WRITE "${list_file}" "${text}\n")
    set(${out} "${cases}" PARENT_SCOPE)
endfunction()

function(plk_register_shards)
    cmake_parse_arguments(ARG "" "TARGET;EXE;LABELS;OWN;DISPLAY;RESULTS;LIST_FILE;ENVIRONMENT" "" ${ARGN})
    set(name "${ARG_TARGET}")
    if(NOT EXISTS "${ARG_EXE}")
        # Like GoogleTest's own discovery: an entry that fails, naming the program not built.
        add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
        return()
    endif()
    plk_shard_cases(cases "${ARG_EXE}" "${ARG_LIST_FILE}")
    if(NOT cases)
        # The listing failed: an entry that lists again, so the failure shows in the summary.
        add_test("${name}/list" "${ARG_EXE}" --gtest_list_tests)
        set_tests_properties("${name}/list" PROPERTIES LABELS "${ARG_LABELS}"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FAIL_REGULAR_EXPRESSION "^$")
        return()
    endif()

    set(own_cases "")
    set(display_cases "")
    set(shared_count 0)
    if(ARG_OWN)
        plk_shard_filter_regex(own_regex "${ARG_OWN}")
    endif()
    if(ARG_DISPLAY)
        plk_shard_filter_regex(display_regex "${ARG_DISPLAY}")
    endif()
    foreach(case IN LISTS cases)
        if(ARG_OWN AND case MATCHES "${own_regex}")
            list(APPEND own_cases "${case}")
        elseif(ARG_DISPLAY AND case MATCHES "${display_regex}")
            list(APPEND display_cases "${case}")
        else()
            math(EXPR shared_count "${shared_count} + 1")
        endif()
    endforeach()

    set(environment "QT_QPA_PLATFORM=offscreen" ${ARG_ENVIRONMENT})
    set(exclude "")
    foreach(patterns IN ITEMS "${ARG_OWN}" "${ARG_DISPLAY}")
        if(patterns)
            list(APPEND exclude "${patterns}")
        endif()
    endforeach()
    set(shared_filter "")
    if(exclude)
        list(JOIN exclude ":" exclude)
        set(shared_filter "--gtest_filter=-${exclude}")
    endif()

    if(shared_count GREATER 0)
        cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
        math(EXPR shards "(${shared_count} + ${PLK_TEST_CASES_PER_SHARD} - 1) / ${PLK_TEST_CASES_PER_SHARD}")
        if(shards GREATER cores)
            set(shards ${cores})
        endif()
        # The run's time limit (run-ctest's --timeout) is per process; a shard gets ten seconds
        # a case beyond it, as its cases run one after the other.
        math(EXPR timeout "10 * ((${shared_count} + ${shards} - 1) / ${shards})")
        if(timeout LESS 300)
            set(timeout 300)
        endif()
        math(EXPR last "${shards} - 1")
        foreach(index RANGE ${last})
            math(EXPR number "${index} + 1")
            set(test "${name}/${number}")
            add_test("${test}" "${ARG_EXE}" ${shared_filter}
                "--gtest_output=xml:${ARG_RESULTS}/${name}-${number}.xml")
            set_tests_properties("${test}" PROPERTIES LABELS "${ARG_LABELS}"
                ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
                TIMEOUT ${timeout})
        endforeach()
    endif()

    foreach(case IN LISTS own_cases)
        set(test "${name}/${case}")
        # The report is named after the entry, each "/" a "-".
        string(REPLACE "/" "-" report "${name}-${case}")
        add_test("${test}" "${ARG_EXE}" "--gtest_filter=${case}"
            "--gtest_output=xml:${ARG_RESULTS}/${report}.xml")
        set_tests_properties("${test}" PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${environment}")
    endforeach()

    if(display_cases)
        set(test "${name}/display")
        set(command "${ARG_EXE}" "--gtest_filter=${ARG_DISPLAY}"
            "--gtest_output=xml:${ARG_RESULTS}/${name}-display.xml")
        if(NOT DEFINED ENV{DISPLAY} OR "$ENV{DISPLAY}" STREQUAL "")
            find_program(PLK_XVFB_RUN xvfb-run)
            if(PLK_XVFB_RUN)
                set(command "${PLK_XVFB_RUN}" --auto-servernum "--server-args=-screen 0 1280x1024x24" ${command})
            endif()
        endif()
        add_test("${test}" ${command})
        # The page must draw here: a page without WebGL fails the test instead of skipping it.
        set_tests_properties("${test}" PROPERTIES LABELS "${ARG_LABELS}"
            ENVIRONMENT "${environment};PLK_TEST_QPA=xcb;PLK_REQUIRE_WEBGL=1;QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist")
    endif()
endfunction()
