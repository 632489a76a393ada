# orvallo_framer: the packet framer, standard C++ only (no Qt). Included by link/ and by the fuzz
# build, which compiles it with its own instrumentation.
add_library(orvallo_framer STATIC ${CMAKE_CURRENT_LIST_DIR}/tcom_data_packet.cpp)
target_include_directories(orvallo_framer PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
set_target_properties(orvallo_framer PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# What a whole parameter report looks like is the core library's decision.
target_link_libraries(orvallo_framer PUBLIC orvallo_core)
