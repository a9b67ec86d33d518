# A custom deny action is imported by the configuration's ID and the action's ID:
# `CONFIG_ID:CUSTOM_DENY_ID`.
terraform import tivrak_appsec_custom_deny.example 12345:deny_custom_622918
