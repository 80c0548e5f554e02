# Writes the kit's setup script (setup.INF) into the kit folder after every
# build, listing what the kit folder holds then, so programs and files that
# other parts of the kit add later are installed too.
set(q9_setup_script ${Q9_KIT_DIR}/setup.INF)
add_custom_target(q9setup_script ALL
  COMMAND ${CMAKE_COMMAND} -DKIT_DIR=${Q9_KIT_DIR} -DHEAD=${CMAKE_CURRENT_SOURCE_DIR}/kit_setup_head.INF
          -P ${CMAKE_CURRENT_SOURCE_DIR}/make_kit_script.cmake
  BYPRODUCTS ${q9_setup_script}
  COMMENT "The kit's setup script"
  VERBATIM)
add_dependencies(q9setup_script setup)
install(FILES ${q9_setup_script} DESTINATION ${Q9_INSTALL_DIR})

# Everything that puts files into the kit folder has to be built first; the
# targets of folders added after this one are known only at the end.
function(q9_setup_script_after_kit)
  foreach(t q9cpp q9cc q9bind q9run q9dis q9dev q9kit_files q9dev_help q9dev_files)
    if(TARGET ${t})
      add_dependencies(q9setup_script ${t})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL q9_setup_script_after_kit)
