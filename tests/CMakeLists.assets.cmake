# The asset pack. assets_pack_valid: every file the manifest declares is in the
# pack and valid (sizes, animations, slots). assets_code_names: every asset name
# written in Classes/*.cpp is in the pack and valid; it stays red while an
# activity's code names assets its issue has not added yet, and lists them.
# assets_tools: the checker catches spoiled files, and builds are incremental.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME assets_pack_valid
  COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_SOURCE_DIR}/assets/check_pack.py
          --pack ${FARM_PACK_DIR} --source ${CMAKE_SOURCE_DIR} --names manifest)
add_test(NAME assets_code_names
  COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_SOURCE_DIR}/assets/check_pack.py
          --pack ${FARM_PACK_DIR} --source ${CMAKE_SOURCE_DIR} --names code)
add_test(NAME assets_tools
  COMMAND ${Python3_EXECUTABLE} -B -m unittest discover -s ${CMAKE_CURRENT_SOURCE_DIR}/assets -p "test_*.py")
set_tests_properties(assets_tools PROPERTIES ENVIRONMENT "FARM_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
