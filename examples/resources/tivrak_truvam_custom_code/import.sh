# The custom code is imported by its security configuration: `CONFIG_ID`.
terraform import tivrak_truvam_custom_code.example 43253
