# The game's tests: game_tests (GTest, in-process and through the built `farm`),
# the runner on every script in tests/game/scripts/, and the desktop player under
# Xvfb with SDL's disk audio driver.
farm_test_binary(game_tests game farm_game farm_runner)
target_compile_definitions(game_tests PRIVATE FARM_BINARY="$<TARGET_FILE:farm>")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " farm_runner_prefix)
  target_compile_definitions(game_tests PRIVATE FARM_BINARY_RUNNER="${farm_runner_prefix} ")
endif()
add_dependencies(game_tests farm)

# Every script must run to its end. A script's first lines may name extra command
# line arguments: "# args: --size 1280x720 --seed 7".
set(GAME_TEST_OUT ${CMAKE_CURRENT_BINARY_DIR}/game-out)
file(GLOB GAME_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/game/scripts/*.farm)
foreach(script ${GAME_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  file(STRINGS ${script} arg_lines REGEX "^# args:")
  set(extra "")
  foreach(line ${arg_lines})
    string(REGEX REPLACE "^# args:[ ]*" "" args "${line}")
    separate_arguments(args UNIX_COMMAND "${args}")
    list(APPEND extra ${args})
  endforeach()
  add_test(NAME game_script_${name}
    COMMAND farm --headless --script ${script} --out ${GAME_TEST_OUT}/${name}
            --writable ${GAME_TEST_OUT}/${name}/writable ${extra})
endforeach()

# The monkey on every scene of the game: FARM_MONKEY_EVENTS seeded random events a
# scene (17 scenes x 1200 is over 20 000), the seed taken from the commit so a run
# repeats; on a failure the replay script is left in game-out/monkey_<scene>/.
set(FARM_MONKEY_EVENTS 1200 CACHE STRING "monkey events per scene in the test suite")
set(monkey_seed 1)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_status)
  if(git_status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
    math(EXPR monkey_seed "0x${commit}")
  endif()
endif()
file(GLOB SCENE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Classes/scenes/*.cpp)
foreach(source ${SCENE_SOURCES})
  file(STRINGS ${source} registrations REGEX "^FARM_REGISTER_SCENE\\(")
  foreach(line ${registrations})
    string(REGEX REPLACE "^FARM_REGISTER_SCENE\\(([A-Za-z0-9_]+)\\).*" "\\1" scene "${line}")
    add_test(NAME game_monkey_${scene}
      COMMAND farm --headless --scene ${scene} --seed ${monkey_seed} --monkey ${FARM_MONKEY_EVENTS}
              --out ${GAME_TEST_OUT}/monkey_${scene} --writable ${GAME_TEST_OUT}/monkey_${scene}/writable)
    set_tests_properties(game_monkey_${scene} PROPERTIES TIMEOUT 900)
  endforeach()
endforeach()

# The desktop player in a virtual X server: a frame on screen, a click as a touch,
# Escape as Back, a clean quit; and the sound it mixes, written by the disk driver.
find_program(XVFB Xvfb)
find_package(Python3 COMPONENTS Interpreter)
if(XVFB AND Python3_FOUND)
  set(player_env "FARM_PACK_DIR=${FARM_PACK_DIR}")
  if(FARM_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND player_env "FARM_ASAN_RUNTIME=${asan_runtime}")
  endif()
  foreach(mode window sound nosound nodisplay viewport locked question nowm config)
    add_test(NAME game_player_${mode}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/game/player_test.py ${mode}
              $<TARGET_FILE:farm> ${GAME_TEST_OUT}/player_${mode})
    set_tests_properties(game_player_${mode} PROPERTIES TIMEOUT 120 ENVIRONMENT "${player_env}"
                         SKIP_RETURN_CODE 77)
  endforeach()
  # The same player drawn on the GPU (the tests above take the default, the software
  # renderer): the picture, the viewport's border, the hold ring.
  foreach(mode window viewport locked nowm)
    foreach(renderer gl)
      add_test(NAME game_player_${mode}_${renderer}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/game/player_test.py ${mode}
                $<TARGET_FILE:farm> ${GAME_TEST_OUT}/player_${mode}_${renderer} ${renderer})
      set_tests_properties(game_player_${mode}_${renderer} PROPERTIES TIMEOUT 120 ENVIRONMENT "${player_env}"
                           SKIP_RETURN_CODE 77)
    endforeach()
  endforeach()
  # A desktop OpenGL 3.3 core context (where a GPU's driver offers no OpenGL ES).
  add_test(NAME game_player_window_gl-core
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/game/player_test.py window
            $<TARGET_FILE:farm> ${GAME_TEST_OUT}/player_window_gl-core gl-core)
  set_tests_properties(game_player_window_gl-core PROPERTIES TIMEOUT 120 ENVIRONMENT "${player_env}"
                       SKIP_RETURN_CODE 77)
else()
  message(STATUS "tests: Xvfb or python3 missing; the desktop player tests are skipped")
endif()
