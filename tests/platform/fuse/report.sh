# Sourced by the row tables here. report ROW: says PASS, or FAIL with the
# problems gathered in the array `problems`, and then sets failed=1.
report() {
    if [ ${#problems[@]} = 0 ]; then
        echo "PASS $1"
    else
        failed=1
        echo "FAIL $1:"
        printf '    %s\n' "${problems[@]}"
    fi
}
