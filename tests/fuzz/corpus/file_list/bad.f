${
$
${}
$UNSET/x.v
/* open
