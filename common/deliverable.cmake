# tally_deliverables(EDITIONS name:edition... SOURCES files...)
# One subsystem's three libraries from one set of sources: each is a shared
# library compiled with TALLY_EDITION, exporting only the four entry points
# of an in-process server (everything else hidden), linking the platform and
# tally_common and never another deliverable. The files are named after the
# library (Tallycalc3.so) in the build's library folder.
function(tally_deliverables)
  cmake_parse_arguments(D "" "" "EDITIONS;SOURCES" ${ARGN})
  foreach(pair ${D_EDITIONS})
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 lib)
    list(GET parts 1 edition)
    add_library(${lib} SHARED ${D_SOURCES} $<TARGET_OBJECTS:tally_server_exports>)
    set_target_properties(${lib} PROPERTIES
      PREFIX ""
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON
      LINK_DEPENDS ${PROJECT_SOURCE_DIR}/common/exports.map)
    target_compile_definitions(${lib} PRIVATE TALLY_EDITION=${edition})
    target_link_libraries(${lib} PRIVATE tally_common tallyplatform)
    target_link_options(${lib} PRIVATE
      -Wl,--version-script=${PROJECT_SOURCE_DIR}/common/exports.map -Wl,--no-undefined)
    set_property(GLOBAL APPEND PROPERTY TALLY_DELIVERABLES ${lib})
  endforeach()
endfunction()
