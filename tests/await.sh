# Shared by the end-to-end scripts that question screenshots: each defines
# ask QUESTION... (answers one line per question about a fresh screenshot)
# and sources this file.

# await SECONDS PATTERN QUESTION...: asks until the answers match PATTERN
# (BASH_REMATCH holds the match), for up to SECONDS; prints the last answers.
await() {
  local deadline=$((SECONDS + $1)) pattern=$2 answer
  shift 2
  while :; do
    answer=$(ask "$@")
    [[ $answer =~ $pattern ]] && { echo "$answer"; return 0; }
    ((SECONDS < deadline)) || { echo "$answer"; return 1; }
    sleep 0.05
  done
}
