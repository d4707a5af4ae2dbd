# Speed of the board choice: every grade of the board type compared for one box.
corvane_add_bench(GradeBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GradeBench.cpp LIBS corvane_automation corvane_engine)
target_include_directories(GradeBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine)
