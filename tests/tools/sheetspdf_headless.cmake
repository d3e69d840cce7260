# tarvesta-sheetspdf and tarvesta-pool sheets on a sample pool with no display and no Qt platform named: each
# sheet kind must come out as a PDF, and the pool's files must stay as they were, no other file appearing.
#   cmake -DPOOL_TOOL=... -DSHEETS_TOOL=... -DWORK=... -P sheetspdf_headless.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/pool")
execute_process(COMMAND "${POOL_TOOL}" --sample "${WORK}/pool" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "tarvesta-pool could not write the sample pool (${status})")
endif()

file(GLOB pool_files "${WORK}/pool/*.cds")
file(GLOB folder_before LIST_DIRECTORIES true "${WORK}/pool/*")
foreach(file IN LISTS pool_files)
    file(SHA256 "${file}" before_${file})
endforeach()

# tarvesta-sheetspdf, and tarvesta-pool's sheets command that it runs under its own name.
foreach(kind master players)
    foreach(tool sheetspdf pool)
        if(tool STREQUAL "pool")
            set(command "${POOL_TOOL}" sheets)
        else()
            set(command "${SHEETS_TOOL}")
        endif()
        execute_process(
            COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                    ${command} "${WORK}/pool" "${WORK}/${kind}-${tool}.pdf" ${kind}
            RESULT_VARIABLE status ERROR_VARIABLE errors)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${command} ${kind} failed without a display (${status}):\n${errors}")
        endif()
        file(READ "${WORK}/${kind}-${tool}.pdf" start LIMIT 8)
        if(NOT start MATCHES "^%PDF-")
            message(FATAL_ERROR "${kind}-${tool}.pdf is not a PDF")
        endif()
    endforeach()
endforeach()

foreach(file IN LISTS pool_files)
    file(SHA256 "${file}" after)
    if(NOT after STREQUAL before_${file})
        message(FATAL_ERROR "${file} changed")
    endif()
endforeach()
file(GLOB folder_after LIST_DIRECTORIES true "${WORK}/pool/*")
if(NOT folder_after STREQUAL folder_before)
    message(FATAL_ERROR "the pool folder holds other files now: ${folder_after}")
endif()
