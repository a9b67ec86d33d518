# A match target is imported by the configuration's ID and the target's ID:
# `CONFIG_ID:MATCH_TARGET_ID`.
terraform import tivrak_appsec_match_target.example 12345:2052813
