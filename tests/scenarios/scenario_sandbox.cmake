# Included by the scenario drivers: quenvar_scenario_sandbox(WORK [folder...]) empties WORK and
# makes it the run's home: a fresh WORK/config and WORK/share for the XDG folders, plus the
# named folders below WORK. A scenario sees none of the player's own configuration: no key pair
# from the user's config folder or the environment, no data folder of a real install, no
# server address.
function(quenvar_scenario_sandbox work)
  file(REMOVE_RECURSE ${work})
  set(folders ${work}/config ${work}/share)
  foreach(name IN LISTS ARGN)
    list(APPEND folders ${work}/${name})
  endforeach()
  file(MAKE_DIRECTORY ${folders})
  # The environment is the process's own, so these outlive the function.
  set(ENV{XDG_CONFIG_HOME} ${work}/config)
  set(ENV{XDG_DATA_HOME} ${work}/share)
  unset(ENV{QUENVAR_KEY_MODULUS})
  unset(ENV{QUENVAR_KEY_EXPONENT})
  unset(ENV{QUENVAR_SERVER})
endfunction()
