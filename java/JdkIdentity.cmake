# cmake -DJDK_HOME=<jdk> -DOUT=<file> -P JdkIdentity.cmake
#
# Writes to OUT what tells one build of a JDK from another: the size and time of its VM, its class
# image and its release file. OUT is touched only when that changed, so what depends on it is built
# again exactly after the JDK was. An update from the package manager puts back the JDK's files with
# the package's own times, older than anything built since: "newer than what was built" cannot see it.
foreach(file lib/server/libjvm.so lib/modules release)
    set(path ${JDK_HOME}/${file})
    if(EXISTS ${path})
        file(SIZE ${path} size)
        file(TIMESTAMP ${path} time "%s" UTC)
        string(APPEND identity "${file} ${size} ${time}\n")
    else()
        string(APPEND identity "${file} missing\n")
    endif()
endforeach()
file(WRITE ${OUT}.new "${identity}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
