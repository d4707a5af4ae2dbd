# Duty over 200 requests with their PDF reports (time per request), and corvane-cli batch
# without reports (requests per second, the program run as a process).
if(TARGET corvane_duty AND TARGET corvane-cli)
  corvane_add_bench(DutyBench SOURCES ${CMAKE_CURRENT_LIST_DIR}/DutyBench.cpp
                    LIBS corvane_duty corvane_automation corvane_engine Qt6::Gui)
  target_include_directories(DutyBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine)
  target_compile_definitions(DutyBench PRIVATE CORVANE_CLI="$<TARGET_FILE:corvane-cli>")
  add_dependencies(DutyBench corvane-cli)
endif()
