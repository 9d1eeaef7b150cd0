# Build helpers shared by the folders: one static library per module folder, one test program per test folder.

set(VNH_RUN_DIR ${CMAKE_BINARY_DIR}/run)
find_package(PkgConfig REQUIRED)

# Sources of a folder, without the program's entry point.
function(vnh_sources out dir)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/Main\\.cpp$")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The game's module folders become vnh_<folder>; vnh_all links them as one group, since the modules call each other.
function(vnh_game_folders)
    set(libs)
    foreach(folder ${ARGN})
        vnh_sources(src ${CMAKE_SOURCE_DIR}/${folder})
        if(src)
            add_library(vnh_${folder} STATIC ${src})
            target_include_directories(vnh_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
            target_link_libraries(vnh_${folder} PUBLIC vnh_platform)
            list(APPEND libs vnh_${folder})
        endif()
    endforeach()
    add_library(vnh_all INTERFACE)
    target_include_directories(vnh_all INTERFACE ${CMAKE_SOURCE_DIR})
    if(libs)
        target_link_libraries(vnh_all INTERFACE "$<LINK_GROUP:RESCAN,${libs}>")
    endif()
    target_link_libraries(vnh_all INTERFACE vnh_platform)
endfunction()

# A test program from every .cpp of a folder, with the test settings (tests/TestSettings.cpp), registered with ctest.
function(vnh_test_program name dir)
    file(GLOB_RECURSE src CONFIGURE_DEPENDS ${dir}/*.cpp)
    # A driver/ folder holds a program of its own that the folder's tests start.
    list(FILTER src EXCLUDE REGEX "/driver/")
    if(NOT src)
        return()
    endif()
    add_executable(${name} ${src} ${CMAKE_SOURCE_DIR}/tests/TestSettings.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        VNH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VNH_TEST_DIR="${CMAKE_SOURCE_DIR}/tests"
        VNH_RUN_DIR="${VNH_RUN_DIR}" VNH_BUILD_DIR="${CMAKE_BINARY_DIR}")
    # The X clipboard is one for the whole display, and the run folder's recorded games one for every test
    # that plays through the interface: programs that use them take turns.
    set(lock)
    if(name IN_LIST VNH_CLIPBOARD_TEST_PROGRAMS)
        set(lock PROPERTIES RESOURCE_LOCK clipboard)
    elseif(name IN_LIST VNH_RUN_FOLDER_TEST_PROGRAMS)
        set(lock PROPERTIES RESOURCE_LOCK run-folder)
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_MODE PRE_TEST
        ${lock})
    # Tests read the real archive and Assets of the run folder.
    add_dependencies(${name} vnh_run_folder)
endfunction()
