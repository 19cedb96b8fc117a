# The default asset pack. tools/build_pack.py makes it from the sources in assets/
# into FARM_PACK_DIR: pictures with rsvg-convert, sounds with sox and lame, the
# rest with python3's standard library. It runs with every build and remakes only
# the files whose sources (or tools) changed, printing one line per file made.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(tool rsvg-convert sox lame)
  find_program(FARM_TOOL_${tool} ${tool})
  if(NOT FARM_TOOL_${tool})
    message(WARNING "${tool} not found: the asset pack cannot be built "
                    "(Debian packages librsvg2-bin, sox, libsox-fmt-mp3, lame)")
  endif()
endforeach()

add_custom_target(farm_assets ALL
  COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tools/build_pack.py
          --out ${FARM_PACK_DIR} --jobs 2
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Asset pack in ${FARM_PACK_DIR}"
  VERBATIM)
