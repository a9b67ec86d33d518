# A user allow list is imported by its security configuration: `CONFIG_ID`.
terraform import tivrak_kelvor_user_allow_list.example 43253
