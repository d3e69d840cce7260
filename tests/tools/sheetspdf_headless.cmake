# tarvesta-sheetspdf on a sample pool with no display and no Qt platform named: each sheet kind must come
# out as a PDF, and the pool's files must stay as they were.
#   cmake -DPOOL_TOOL=... -DSHEETS_TOOL=... -DWORK=... -P sheetspdf_headless.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/pool")
execute_process(COMMAND "${POOL_TOOL}" --sample "${WORK}/pool" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "tarvesta-pool could not write the sample pool (${status})")
endif()

file(GLOB pool_files "${WORK}/pool/*.cds")
foreach(file IN LISTS pool_files)
    file(SHA256 "${file}" before_${file})
endforeach()

foreach(kind master players)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                "${SHEETS_TOOL}" "${WORK}/pool" "${WORK}/${kind}.pdf" ${kind}
        RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "tarvesta-sheetspdf ${kind} failed without a display (${status}):\n${errors}")
    endif()
    file(READ "${WORK}/${kind}.pdf" start LIMIT 8)
    if(NOT start MATCHES "^%PDF-")
        message(FATAL_ERROR "${kind}.pdf is not a PDF")
    endif()
endforeach()

foreach(file IN LISTS pool_files)
    file(SHA256 "${file}" after)
    if(NOT after STREQUAL before_${file})
        message(FATAL_ERROR "${file} changed")
    endif()
endforeach()
