# A reporting group is imported by its ID, optionally followed by a comma and the access group
# that `access_group.group_id` names: `REPORTING_GROUP_ID[,GROUP_ID]`.
terraform import tivrak_reportinggroups_group.example 98765
terraform import tivrak_reportinggroups_group.example 98765,grp_12345
