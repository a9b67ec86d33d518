# The order of the custom bot categories is imported by its security configuration: `CONFIG_ID`.
terraform import tivrak_truvam_custom_bot_category_sequence.example 43253
