# Precompiled headers: nlohmann/json, glm and Bullet are most of each file's compile time.
option(ZEDFRONT_PCH "Precompile the heavy third-party headers" ON)

set(ZF_PCH_COMMON
    <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>
    <nlohmann/json.hpp>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp>)

# zf_precompile(TARGET [NO_JSON] [BULLET] [GTEST]): the common set (without nlohmann/json for the
# layers that may not see it), plus Bullet's headers for the physics server (the only layer that
# may see them) or GoogleTest for test programs.
function(zf_precompile target)
    if(NOT ZEDFRONT_PCH)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 ZF "NO_JSON;BULLET;GTEST" "" "")
    set(headers ${ZF_PCH_COMMON})
    if(ZF_NO_JSON)
        list(REMOVE_ITEM headers <nlohmann/json.hpp>)
    endif()
    if(ZF_BULLET)
        list(APPEND headers <btBulletDynamicsCommon.h>)
    endif()
    if(ZF_GTEST)
        list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
