# cmake -DFILE=PATH -P PeltaDigest.cmake: writes PATH.sha256, the SHA-256 of PATH in the form that
# sha256sum reads. The game loads the sound module only when its bytes match this digest. The file
# is replaced by a rename, so that a game starting meanwhile reads the old digest or the new one.
file(SHA256 "${FILE}" digest)
get_filename_component(name "${FILE}" NAME)
file(WRITE "${FILE}.sha256.new" "${digest}  ${name}\n")
file(RENAME "${FILE}.sha256.new" "${FILE}.sha256")
