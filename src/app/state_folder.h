#pragma once
// Where the program keeps what must outlive a session (queues of frames not yet delivered, and
// the like): one folder for every kind of state, so that a service and a user find it alike.

#include <string>
#include <string_view>

namespace orvella::app {

// The state folder from the environment's values, in this order: $STATE_DIRECTORY (systemd sets
// it from the unit's StateDirectory=; of a list the first), else $XDG_STATE_HOME/orvella, else
// $HOME/.local/state/orvella. Relative values are passed over, as the XDG base directory rules ask;
// empty when none is usable.
std::string StateFolderOf(std::string_view stateDirectory, std::string_view xdgStateHome,
                          std::string_view home);
// StateFolderOf the process's environment.
std::string StateFolder();

}  // namespace orvella::app
