# The layers of the system and what each may see, lowest first. A folder may
# include its own headers and those of the layers listed for it; anything
# else is an upward (or sideways) include and fails the build: the check
# below runs before any library is compiled, and again whenever a source
# changes. The same table drives the libraries' link lines, so
# `cmake --graphviz` shows the layering too.
#
#   platform <- engine/core <- engine/render, engine/sound <- engine/resource
#   <- engine/gui <- framework/shell <- framework/social, framework/media
#   <- game;  framework/net uses engine/core and platform (and the shell uses
#   it);  rules stands alone.
set(KV_LAYERS
  platform rules
  engine/core engine/render engine/sound engine/resource engine/gui
  framework/net framework/shell framework/social framework/media
  game)

set(KV_SEES_platform "")
set(KV_SEES_rules "")
set(KV_SEES_engine/core platform)
set(KV_SEES_engine/render platform engine/core)
set(KV_SEES_engine/sound platform engine/core)
set(KV_SEES_engine/resource platform engine/core engine/render engine/sound)
set(KV_SEES_engine/gui platform engine/core engine/render engine/sound engine/resource)
set(KV_SEES_framework/net platform engine/core)
set(KV_SEES_framework/shell ${KV_SEES_engine/gui} engine/gui framework/net)
set(KV_SEES_framework/social ${KV_SEES_framework/shell} framework/shell)
set(KV_SEES_framework/media ${KV_SEES_framework/shell} framework/shell)
set(KV_SEES_game ${KV_SEES_framework/shell} framework/shell framework/social framework/media rules)

# kv_layer_of(out path): the layer a source-root relative path belongs to
# (the longest matching folder), "" when none.
function(kv_layer_of out path)
  set(best "")
  foreach(layer ${KV_LAYERS})
    string(LENGTH "${layer}" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    string(LENGTH "${path}" total)
    if(head STREQUAL layer AND (total EQUAL n OR path MATCHES "^${layer}/"))
      string(LENGTH "${best}" bn)
      if(n GREATER bn)
        set(best ${layer})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
