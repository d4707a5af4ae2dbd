# corvane-cli calc as a whole process (time per process).
if(TARGET corvane-cli)
  corvane_add_bench(CliBench SOURCES ${CMAKE_CURRENT_LIST_DIR}/CliBench.cpp)
  target_compile_definitions(CliBench PRIVATE CORVANE_CLI="$<TARGET_FILE:corvane-cli>")
  add_dependencies(CliBench corvane-cli)
endif()
