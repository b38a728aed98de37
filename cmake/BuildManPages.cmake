# Writes biomemap's man pages from its help, run at build time by Packaging.cmake:
#   cmake -DBIOMEMAP=... -DHELP2MAN=... -DHELP_FOR_MAN=... -DINCLUDE_DIR=... -DOUTPUT_DIR=...
#         -P BuildManPages.cmake
# biomemap(1) covers the program and lists its commands; each command that `biomemap --help`
# lists gets its own page, biomemap-COMMAND(1), from `biomemap COMMAND --help`, so a new command
# gets its page without a change here. INCLUDE_DIR/PAGE.h2m, where present, adds sections of
# hand-written text to PAGE. The pages are written gzipped (as Debian installs them) into
# OUTPUT_DIR/man1, which is emptied first.

foreach(variable BIOMEMAP HELP2MAN HELP_FOR_MAN INCLUDE_DIR OUTPUT_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "BuildManPages.cmake needs -D${variable}=...")
    endif()
endforeach()

function(run_checked output_variable)
    execute_process(COMMAND ${ARGN}
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "${command} failed (${status}):\n${errors}")
    endif()
    set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

run_checked(version_line ${BIOMEMAP} --version)
if(NOT version_line MATCHES "^biomemap ([^\n]+)")
    message(FATAL_ERROR "unexpected 'biomemap --version' output: ${version_line}")
endif()
set(version "${CMAKE_MATCH_1}")

# The commands and their one-line summaries, from the "Commands:" list of the help.
run_checked(help ${BIOMEMAP} --help)
string(REGEX MATCH "\nCommands:\n(.*)" commands_tail "${help}")
string(REGEX REPLACE "\n\n.*" "" command_lines "${CMAKE_MATCH_1}")
string(REPLACE "\n" ";" command_lines "${command_lines}")
set(commands "")
foreach(line IN LISTS command_lines)
    if(line MATCHES "^  ([a-z][-a-z0-9]*)  +(.+)$")
        list(APPEND commands "${CMAKE_MATCH_1}")
        set(summary_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
endforeach()
if(NOT commands)
    message(FATAL_ERROR "'biomemap --help' lists no commands:\n${help}")
endif()

set(man_dir "${OUTPUT_DIR}/man1")
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${man_dir}")

# Writes PAGE with help2man from the help that `biomemap HELP_OPTION` shows, then gzips it.
function(write_page page name help_option see_also)
    set(includes "")
    set(see_also_file "${OUTPUT_DIR}/${page}.see-also.h2m")
    file(WRITE "${see_also_file}" "[SEE ALSO]\n${see_also}")
    list(APPEND includes --include "${see_also_file}")
    if(EXISTS "${INCLUDE_DIR}/${page}.h2m")
        list(APPEND includes --include "${INCLUDE_DIR}/${page}.h2m")
    endif()
    run_checked(ignored ${CMAKE_COMMAND} -E env "BIOMEMAP=${BIOMEMAP}" LC_ALL=C.UTF-8
        ${HELP2MAN} --no-info --no-discard-stderr
            "--name=${name}" "--help-option=${help_option}" "--version-string=${page} ${version}"
            ${includes} "--output=${man_dir}/${page}.1" ${HELP_FOR_MAN})
    file(REMOVE "${see_also_file}")
    run_checked(ignored gzip -9n -f "${man_dir}/${page}.1")
endfunction()

set(command_pages "")
foreach(command IN LISTS commands)
    string(APPEND command_pages ".BR biomemap\\-${command} (1),\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n" command_pages "${command_pages}")
write_page(biomemap "render, dump and serve the biome maps that a world.ini configures"
    --help "${command_pages}.PP\nThe desktop viewer of the same maps:\n.BR biomeviewer (1)\n")
foreach(command IN LISTS commands)
    write_page(biomemap-${command} "${summary_${command}}" "${command} --help"
        ".BR biomemap (1)\n")
endforeach()
