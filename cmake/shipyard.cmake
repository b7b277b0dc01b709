# shipyard_test(NAME SOURCES... [LIBS lib...]): one GoogleTest binary whose cases CTest lists one by one.
function(shipyard_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "SHIPYARD_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
