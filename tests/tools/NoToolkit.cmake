# cmake -DCLI=path -P NoToolkit.cmake: fails when the program loads any library of the GUI toolkit
# (ldd lists what the loader maps at start, the libraries' own dependencies included).
execute_process(COMMAND ldd ${CLI} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd ${CLI} failed")
endif()
string(REGEX MATCHALL "[^\n\t ]*(Qt|libX11|libxcb|libGL|libEGL|libwayland)[^\n\t ]*" gui "${libraries}")
if(gui)
    list(JOIN gui ", " gui)
    message(FATAL_ERROR "${CLI} loads GUI libraries: ${gui}")
endif()
