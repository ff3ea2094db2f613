"""Generator of the library's message catalogue (zelt2_msg_handler_auto.h/.cpp).

The catalogue table (messages.tsv) and the kit's message formats are read and
checked by `catalogue`; each part of the generated files is one section
function in `sections`, so new parts (kit-id maps, kit message dispatch) are
added as further sections that read their own tables.
"""
