# Run by CPack on the staged tree before it is packed: strips the program as Debian's dh_strip does,
# its symbols and the sections that only say how it was built.
set(program ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_BRICKVALE_PROGRAM})
if(NOT EXISTS ${program})
    message(FATAL_ERROR "no program to strip at ${program}")
endif()
execute_process(COMMAND ${CPACK_BRICKVALE_STRIP} --remove-section=.comment --remove-section=.note ${program}
    COMMAND_ERROR_IS_FATAL ANY)
