# Fetches Debian's python3-skimage package without installing it and takes four of its sample pictures,
# each checked against its sum: astronaut.png (public domain; the portrait the landmark test reads),
# coffee.png and chelsea.png (no face), camera.png (a turned head).
# cmake -DOUT=<folder> -P FetchTestImages.cmake
set(package python3-skimage)
set(version 0.19.3-8)
set(data usr/lib/python3/dist-packages/skimage/data)
set(sums
    astronaut.png 88431cd9653ccd539741b555fb0a46b61558b301d4110412b5bc28b5e3ea6cb5
    coffee.png cc02f8ca188b167c775a7101b5d767d1e71792cf762c33d6fa15a4599b5a8de7
    chelsea.png 596aa1e7cb875eb79f437e310381d26b338a81c2da23439704a73c4651e8c4bb
    camera.png b0793d2adda0fa6ae899c03989482bff9a42d3d5690fc7e3648f2795d730c23a)

set(work ${OUT}/download)
file(MAKE_DIRECTORY ${work})
file(GLOB debs ${work}/${package}_*.deb)
if(NOT debs)
    execute_process(COMMAND apt-get download ${package}=${version} WORKING_DIRECTORY ${work}
                    RESULT_VARIABLE failed ERROR_VARIABLE message)
    if(failed)
        message(FATAL_ERROR "apt-get download ${package}=${version} failed: ${message}")
    endif()
    file(GLOB debs ${work}/${package}_*.deb)
endif()
execute_process(COMMAND dpkg-deb -x ${debs} ${work}/root RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "dpkg-deb could not unpack ${debs}")
endif()
while(sums)
    list(POP_FRONT sums name sum)
    file(SHA256 ${work}/root/${data}/${name} got)
    if(NOT got STREQUAL sum)
        message(FATAL_ERROR "${name}: SHA-256 ${got}, expected ${sum}")
    endif()
    file(COPY ${work}/root/${data}/${name} DESTINATION ${OUT})
endwhile()
file(REMOVE_RECURSE ${work}/root)
