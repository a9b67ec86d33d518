# A custom deny action is imported by its configuration and its action ID: `CONFIG_ID:ACTION_ID`.
terraform import tivrak_truvam_custom_deny_action.example 43253:2916219
