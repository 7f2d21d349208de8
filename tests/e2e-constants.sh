# What the end-to-end tests know of the game's look and pace, said once.
# The bash scripts source this file; the Mutter test (Python) and CMake
# (for shotquery) read its NAME=VALUE lines themselves, so every value stays
# a plain number or RRGGBB colour, with no expansion or quoting.

# Colours as RRGGBB.
COLOUR_GROUND=00B700 # the field
COLOUR_PATH=C0C0C0   # every segment and the prize's ring
COLOUR_PRIZE=FF0000  # inside the prize
COLOUR_DARK=404040   # the dark frame after leaving the path
COLOUR_FORM=EFEFEF   # the window around the field

# Sizes in the game's logical pixels. The client area of the main window at
# its design size, and the field in it.
CLIENT_WIDTH=640
CLIENT_HEIGHT=480
FIELD_X=8
FIELD_Y=25
FIELD_WIDTH=624
FIELD_HEIGHT=415
# In the field: the start of every level's path, under the Start button's
# middle.
START_X=403
START_Y=83
# In the field: a ground point farther from the start than the first two
# segments and their prizes reach.
FAR_GROUND_X=20
FAR_GROUND_Y=380
# In the client area: the middle of the "?" that opens the About window.
ABOUT_X=627
ABOUT_Y=16
# In the client area: a point left of the field, which the dark frame covers
# and no segment ever does.
BESIDE_X=2
BESIDE_Y=240

# Timings in ms. The dark frame's strips close in from the client area's
# edges by DARK_STEP pixels every DARK_STEP_MS, so it is closed once those
# from the top and the bottom meet (CLIENT_HEIGHT / 2 / DARK_STEP steps);
# the dark picture then stays DARK_PAUSE_MS, the level restarts, and its
# prize grows for PRIZE_GROW_MS.
DARK_STEP=10
DARK_STEP_MS=40
DARK_PAUSE_MS=1000
PRIZE_GROW_MS=100
# The level's caption, sent flying by Ctrl+T, climbs for about this long.
CAPTION_FLIGHT_MS=600
# Moves that leave the path have darkened the window within this long.
FAILURE_SHOWS_MS=300
