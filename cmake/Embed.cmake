# petari_embed(<target> <symbol> <file>): builds <file>'s bytes into <target>
# as embedded::<symbol> and embedded::<symbol>_size, regenerated whenever the
# file changes.
set(PETARI_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)

function(petari_embed target symbol file)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PETARI_EMBED_SCRIPT}
    DEPENDS ${file} ${PETARI_EMBED_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
