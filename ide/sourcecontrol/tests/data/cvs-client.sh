#!/bin/sh
# The cvs client as the tests run it. Each call's folder and arguments go to the log that
# ORV_CVS_LOG names; a command named by ORV_CVS_FAIL fails as a refusing server would.
# cvs may refuse to commit as root, so as root it runs as the owner of the test's folder
# ORV_CVS_TREE, who is first given everything in it (the test, as root, writes there too).
if [ -n "$ORV_CVS_LOG" ]; then
  printf '%s|%s\n' "$PWD" "$*" >>"$ORV_CVS_LOG"
fi
if [ -n "$ORV_CVS_FAIL" ]; then
  case " $* " in
    *" $ORV_CVS_FAIL "*)
      echo "cvs $ORV_CVS_FAIL: refused" >&2
      exit 1
      ;;
  esac
fi
if [ "$(id -u)" = 0 ] && [ -n "$ORV_CVS_TREE" ]; then
  owner=$(stat -c %u:%g "$ORV_CVS_TREE")
  chown -R "$owner" "$ORV_CVS_TREE"
  exec setpriv --reuid="${owner%:*}" --regid="${owner#*:}" --clear-groups cvs "$@"
fi
exec cvs "$@"
